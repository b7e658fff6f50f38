#include "screens/GameHelp.h"

#include <cstdio>

#include "content/SoundManager.h"
#include "content/ZwoptexUtils.h"
#include "screens/GameMenuLayer.h"
#include "screens/PopOver.h"
#include "stage/menu.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "widgets/MenuItemScale.h"
#include "widgets/ScreenParts.h"
#include "widgets/ScreenShape.h"

GameHelp* GameHelp::create() {
    return stage::createObject<GameHelp>();
}

GameHelp::~GameHelp() = default;

bool GameHelp::init() {
    if (!stage::Layer::init()) return false;
    centreOnScreen(this);
    const float w = 800, h = 480;
    ZwoptexUtils* sheets = ZwoptexUtils::getInstance();

    addScreenBackground(this, "bj0.jpg");
    stage::Sprite* caption = sheets->getMenu3AniFrames("helpzi0.png");
    stage::Sprite* picture = sheets->getMenu3AniFrames("help0.png");
    if (!caption || !picture) return false;
    caption->setPosition(w / 2, h);
    caption->setAnchorPoint({0.5f, 1});
    addChild(caption, 1, kCaptionTag);
    picture->setPosition(w / 2, h / 2 - 35);
    addChild(picture, 1, kPageTag);

    stage::MenuItemSprite* left =
        MenuItemScale::create("helpan.png", "helpan.png", this, &GameHelp::leftCallback);
    if (!left) return false;
    left->setPosition(2, h / 2);
    left->setAnchorPoint({0, 0.5f});
    left->setVisible(false);

    // The right arrow is the left one mirrored; pressed, it grows around its centre.
    stage::Sprite* rightNormal = sheets->getAnNiuAniFrames("helpan.png");
    stage::Sprite* rightPressed = sheets->getAnNiuAniFrames("helpan.png");
    if (!rightNormal || !rightPressed) return false;
    rightNormal->setFlipX(true);
    rightPressed->setFlipX(true);
    const stage::Size size = rightPressed->getContentSize();
    rightPressed->setScale(1.1f);
    rightPressed->setPosition(-0.05f * size.width, -0.05f * size.height);
    stage::MenuItemSprite* right = stage::MenuItemSprite::create(rightNormal, rightPressed, nullptr,
                                                                 this, &GameHelp::rightCallback);
    if (!right) return false;
    right->setPosition(w - 2, h / 2);
    right->setAnchorPoint({1, 0.5f});

    stage::Menu* arrows = stage::Menu::create();
    arrows->setPosition(0, 0);
    arrows->addItem(left, 0, kLeftTag);
    arrows->addItem(right, 0, kRightTag);
    addChild(arrows, 1, kArrowMenuTag);

    if (!addBackButton(this, h - 5, &GameHelp::CloseCallback)) return false;

    m_iHelpPage = 0;
    return true;
}

stage::Node* GameHelp::arrow(int tag) const {
    stage::Node* arrows = getChildByTag(kArrowMenuTag);
    return arrows ? arrows->getChildByTag(tag) : nullptr;
}

void GameHelp::setPicTitle() {
    char name[32];
    std::snprintf(name, sizeof name, "help%d.png", m_iHelpPage);
    if (auto* picture = dynamic_cast<stage::Sprite*>(getChildByTag(kPageTag))) {
        picture->setSpriteFrame(name);
    }
    std::snprintf(name, sizeof name, "helpzi%d.png", m_iHelpPage);
    if (auto* caption = dynamic_cast<stage::Sprite*>(getChildByTag(kCaptionTag))) {
        caption->setSpriteFrame(name);
    }
}

void GameHelp::leftCallback(stage::Ref* sender) {
    if (m_iHelpPage <= 0) return;  // a hidden arrow cannot be pressed; stay on the pages
    m_iHelpPage -= 1;
    setPicTitle();
    if (m_iHelpPage <= 0) {
        if (auto* pressed = dynamic_cast<stage::Node*>(sender)) pressed->setVisible(false);
    }
    if (stage::Node* right = arrow(kRightTag)) right->setVisible(true);
}

void GameHelp::rightCallback(stage::Ref* sender) {
    if (m_iHelpPage >= kPageCount - 1) return;
    m_iHelpPage += 1;
    setPicTitle();
    if (m_iHelpPage > 3) {
        if (auto* pressed = dynamic_cast<stage::Node*>(sender)) pressed->setVisible(false);
    }
    if (stage::Node* left = arrow(kLeftTag)) left->setVisible(true);
}

void GameHelp::CloseCallback(stage::Ref*) {
    closeOverMainMenu(this);
}
