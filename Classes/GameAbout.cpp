/*
 * Builds a page of text over a background picture, with one button that closes it. init places
 * everything in fixed 800 by 480 coordinates; CloseCallback puts the layer tagged
 * GameMenuLayer::kTag back at height 0 and then takes this page out of its parent.
 */
#include "GameAbout.h"

#include "GameMenuLayer.h"
#include "MenuItemScale.h"
#include "SoundManager.h"
#include "a2u.h"
#include "stage/label.h"
#include "stage/menu.h"
#include "stage/sprite.h"
#include "stage/stage.h"

GameAbout* GameAbout::create() {
    return stage::createObject<GameAbout>();
}

GameAbout::~GameAbout() = default;

bool GameAbout::init() {
    if (!stage::Layer::init()) return false;
    const float w = 800, h = 480;

    if (stage::Sprite* bg = stage::Sprite::create("bj0.jpg")) {
        bg->setPosition(w / 2, h / 2);
        addChild(bg, 0);
    }
    struct Line {
        float y;
        const char* text;
    };
    const Line lines[] = {
        {350, "游戏名称：火眼金睛"},
        {300, "游戏类型：休闲益智"},
        {250, "版本：1.0"},
        {200, "邮箱：sharpeyes@example.com"},
        {150, "图片：Twemoji (CC-BY 4.0)  字体：文泉驿微米黑"},
    };
    // The anchor at the left edge, half height, makes the lines start together at x 200 and centre
    // on their own y, 50 apart from 350 down to 150. A label that cannot be made is skipped and
    // the others still appear.
    for (const Line& line : lines) {
        stage::Label* label = stage::Label::create(a2u(line.text), "微软雅黑", 24);
        if (!label) continue;
        label->setColor({255, 0, 0});
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(200, line.y);
        addChild(label, 2);
    }

    stage::MenuItemSprite* back =
        MenuItemScale::create("fh.png", "fh.png", this, &GameAbout::CloseCallback);
    // Unlike the background and the labels, the button is required: without it the page could not
    // be closed.
    if (!back) return false;
    back->setPosition(5, h - 5);
    back->setAnchorPoint({0, 1});
    stage::Menu* menu = stage::Menu::create({back});
    menu->setPosition(0, 0);
    addChild(menu, 1);
    return true;
}

void GameAbout::CloseCallback(stage::Ref*) {
    SoundManager::sharedSoundManager()->PlayEffect(sound_table[3], false);
    stage::Scene* scene = stage::Stage::instance().getRunningScene();
    if (stage::Node* menu = scene->getChildByTag(GameMenuLayer::kTag)) menu->setPositionY(0);
    retain();  // the menu that called us is still on the call stack
    autorelease();
    removeFromParent(true);
}
