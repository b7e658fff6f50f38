#include "screens/GameAbout.h"

#include "content/SoundManager.h"
#include "content/ZwoptexUtils.h"
#include "content/a2u.h"
#include "screens/GameMenuLayer.h"
#include "screens/PopOver.h"
#include "stage/label.h"
#include "stage/menu.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "widgets/ScreenParts.h"
#include "widgets/ScreenShape.h"

GameAbout* GameAbout::create() {
    return stage::createObject<GameAbout>();
}

GameAbout::~GameAbout() = default;

namespace {

// The lines' left edge: far enough in for the longest line to end on the card.
constexpr float kTextLeft = 150;

}  // namespace

bool GameAbout::init() {
    if (!stage::Layer::init()) return false;
    centreOnScreen(this);
    const float h = 480;

    addScreenBackground(this, "bj0.jpg");
    // Caption and card as on the help pages, the lines written on the card.
    ZwoptexUtils* sheets = ZwoptexUtils::getInstance();
    if (stage::Sprite* title = sheets->getMenu3AniFrames("aboutzi.png")) {
        title->setAnchorPoint({0.5f, 1});
        title->setPosition(800 / 2.0f, h);
        addChild(title, 1);
    }
    if (stage::Sprite* card = sheets->getMenu3AniFrames("aboutban.png")) {
        card->setPosition(800 / 2.0f, 245);
        addChild(card, 1);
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
    for (const Line& line : lines) {
        stage::Label* label = stage::Label::create(a2u(line.text), "微软雅黑", 24);
        if (!label) continue;
        label->setColor({255, 0, 0});
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(kTextLeft, line.y);
        addChild(label, 2);
    }

    return addBackButton(this, h - 5, &GameAbout::CloseCallback) != nullptr;
}

void GameAbout::CloseCallback(stage::Ref*) {
    closeOverMainMenu(this);
}
