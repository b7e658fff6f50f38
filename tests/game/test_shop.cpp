// The shop: the owned-prop bar and the list that opens on rows 4, 3 and 2, buying, and closing
// back to whichever screen opened it.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/PropTable.h"
#include "popover_test_support.h"
#include "screens/GameOver.h"
#include "screens/GameShop.h"
#include "stage/menu.h"
#include "stage/scroll_view.h"
#include "stage/sprite.h"
#include "stage/sprite_frame.h"

using popover_test::numberText;
using popover_test::readSave;

namespace {

// Drives the shop layer with taps and drags on a harness-run scene, then checks the globals it
// shares with the game (m_lgold, prop_num, game_state) together with labels, sounds, recorded
// events and saves. The fixture starts an empty play scene; a test sets the globals, opens the
// shop, and presses its buttons through the helpers. Those helpers go through the shop pointer, so
// they need a layer that has been opened and not yet closed. The tests at the end skip the fixture
// and open the shop from a real round, through the buttons a player would press.
class Shop : public ::testing::Test {
  protected:
    void SetUp() override { popover_test::runEmptyPlayScene(game); }
    // As the HUD's shop button does: the round frozen, nothing moved aside.
    void openFromHud() {
        // Set before the layer is added, so the shop opens over an already frozen round. Closing
        // is expected to turn this 2 back into 1, while a test that needs another state calls
        // open() directly.
        game_state = 2;
        open();
    }
    // Returns void because ASSERT_NE needs it; a failed assertion leaves this helper, not the
    // calling test.
    void open() {
        GameShop* layer = GameShop::create();
        ASSERT_NE(layer, nullptr);
        game.scene()->addChild(layer, 0, GameShop::kTag);
        game.step();
        shop = layer;
    }
    // Puts a bare layer under a given tag for the shop to return to. A y of -480 is the position
    // of a screen moved aside, 0 that of one in place.
    stage::Layer* addLayer(int tag, float y) {
        stage::Layer* layer = stage::Layer::create();
        layer->setPositionY(y);
        game.scene()->addChild(layer, 0, tag);
        return layer;
    }
    // The pointer in shop is not reset here: after closing it must not be used until open() has
    // set it again.
    void close() { game.tap(30, 450); }
    // Asks the menu what lies under the button's centre instead of tapping, so the check buys
    // nothing. A row scrolled out of view yields something other than its button.
    bool pressable(int k) const {
        stage::MenuItem* button = shop->buyButton(k);
        auto* menu = dynamic_cast<stage::Menu*>(button->getParent());
        return menu->itemAt(GameHarness::centreOf(button)) == button;
    }
    // A real tap at the button's position, so the row has to be scrolled into view first.
    void pressBuy(int k) { game.tapNode(shop->buyButton(k)); }
    // The finger moves up 200 points in ten steps, which carries the list up and uncovers its
    // lowest row.
    void scrollToRowOne() { game.drag(300, 100, 300, 300, 10); }

    GameHarness game;
    popover_test::Recorder record;
    // Set by open(); the layer itself hangs in the scene.
    GameShop* shop = nullptr;
};

}  // namespace

TEST_F(Shop, OpensOnRowsFourThreeAndTwoAndScrollsDownToRowOne) {
    openFromHud();
    EXPECT_EQ(record.events, std::vector<std::string>{"screen shop"});
    // Props count from 0 and rows from 1, so button 3 belongs to row 4 and button 0 to row 1.
    EXPECT_TRUE(pressable(3));
    EXPECT_TRUE(pressable(2));
    EXPECT_FALSE(pressable(0));
    scrollToRowOne();
    EXPECT_TRUE(pressable(0));
    EXPECT_TRUE(pressable(1));
    EXPECT_FALSE(pressable(3));

    // Two labels a row, the description before the name, with prop 0 first. The order is that of
    // the nodes, so it runs from row 1 up although the list opened at row 4.
    const std::vector<std::string> texts = GameHarness::labelTexts(shop);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "清除画面中所有课本。", "垃圾桶", "增加游戏时间30秒。", "闹钟",
                         "帮你立即找到一个目标。", "放大镜", "更换一次查找目标。", "重置"}));
}

// The list's dashed separators hang at their own pitch, not the rows': a dashed line must
// still fall between every two neighbouring rows and none through a row. The rows are the
// list's other pieces grouped by the heights they cover; the dashes are where a separator's
// picture is solid. All in the list's own space, so it holds in every scroll position.
TEST_F(Shop, ADashedLineFallsBetweenEveryTwoNeighbouringRowsAndNoneThroughARow) {
    openFromHud();
    auto* list = dynamic_cast<stage::ScrollView*>(shop->getChildByTag(GameShop::kScrollViewTag));
    ASSERT_NE(list, nullptr);
    stage::Node* container = list->getContainer();
    stage::SpriteFrame* separatorFrame =
        stage::SpriteFrameCache::instance().getSpriteFrameByName("stiao.png");
    ASSERT_NE(separatorFrame, nullptr);

    struct Span {
        float low, high;
    };
    // Takes a node's bottom and top edges through world space into the container's space, so that
    // menu items, which sit one level deeper, can be compared with the container's direct
    // children. Min and max keep low below high even if the node is drawn flipped.
    auto spanIn = [&](const stage::Node* node) {
        const stage::Size size = node->getContentSize();
        const float a = container->convertToNodeSpace(node->convertToWorldSpace({0, 0})).y;
        const float b =
            container->convertToNodeSpace(node->convertToWorldSpace({0, size.height})).y;
        return Span{std::min(a, b), std::max(a, b)};
    };
    std::vector<stage::Sprite*> separators;
    std::vector<Span> pieces;
    for (stage::Node* child : container->getChildren()) {
        auto* sprite = dynamic_cast<stage::Sprite*>(child);
        // Separators are told apart by their picture alone; whatever shows another one counts as
        // part of a row.
        if (sprite && sprite->isFrameDisplayed(separatorFrame)) {
            separators.push_back(sprite);
        } else if (dynamic_cast<stage::Menu*>(child)) {
            // A menu is replaced by its items, since the heights that matter are those of the
            // buttons and not of the node that groups them.
            for (stage::Node* item : child->getChildren()) pieces.push_back(spanIn(item));
        } else {
            pieces.push_back(spanIn(child));
        }
    }
    ASSERT_EQ(separators.size(), 4u);
    // With the pieces in order of their low edge, one pass can build the rows: a piece can only
    // join the last row or start a new one.
    std::sort(pieces.begin(), pieces.end(), [](Span a, Span b) { return a.low < b.low; });
    std::vector<Span> rows;
    for (Span piece : pieces) {
        // Strictly below, so pieces that merely touch stay apart. Spans 10-40, 30-60 and 60-90
        // become the rows 10-60 and 60-90.
        if (!rows.empty() && piece.low < rows.back().high) {
            // The max matters for a piece lying wholly inside the row, which would otherwise
            // shrink it.
            rows.back().high = std::max(rows.back().high, piece.high);
        } else {
            rows.push_back(piece);
        }
    }
    // Rows that ran into each other would have been merged above and come out as fewer than four.
    ASSERT_EQ(rows.size(), 4u) << "the rows' pieces overlap";

    // Heights (half a point into each point row) at which some separator draws a dash.
    std::vector<float> dashes;
    for (float y = -100.5f; y < 600; y += 1) {
        for (stage::Sprite* separator : separators) {
            bool solid = false;
            // Samples every second point across the width and stops at the first solid one; a dash
            // two points wide or more cannot slip between samples.
            for (float x = 0.5f; x < 800 && !solid; x += 2) {
                // The separator's parent is the container, so these points are in the same space
                // as the row spans.
                solid = separator->isOpaqueAtParentPoint({x, y});
            }
            if (solid) {
                dashes.push_back(y);
                // One solid separator is enough, which enters a height no more than once.
                break;
            }
        }
    }
    // With no dashes found, the check against the rows would pass without testing anything.
    ASSERT_FALSE(dashes.empty());
    for (float y : dashes) {
        // Rows were sorted upwards, so index 0 is the lowest one and the printed number r + 1
        // agrees with the shop's row numbers.
        for (size_t r = 0; r < rows.size(); ++r) {
            EXPECT_FALSE(y > rows[r].low && y < rows[r].high)
                << "a dash at " << y << " runs through row " << r + 1;
        }
    }
    // Written as r + 1 < size so the unsigned count never goes below zero; four rows give the
    // pairs 1-2, 2-3 and 3-4.
    for (size_t r = 0; r + 1 < rows.size(); ++r) {
        const bool between = std::any_of(dashes.begin(), dashes.end(), [&](float y) {
            return y > rows[r].high && y < rows[r + 1].low;
        });
        EXPECT_TRUE(between) << "no dash between rows " << r + 1 << " and " << r + 2 << " ("
                             << rows[r].high << " to " << rows[r + 1].low << ")";
    }
}

TEST_F(Shop, BuyingPaysThePriceAndShowsTheNewCountsAtOnce) {
    // Exactly the price of prop 1, so the purchase must be allowed at equality and leave 0.
    m_lgold = 100;
    prop_num[1] = 2;
    openFromHud();
    // Opening has already recorded its screen event; clearing leaves just what the press causes.
    record.events.clear();
    game.clearSounds();
    pressBuy(1);
    EXPECT_EQ(m_lgold, 0);
    EXPECT_EQ(prop_num[1], 3);
    EXPECT_EQ(numberText(shop->getChildByTag(GameShop::kOwnedCountTagBase + 1)), "3");
    EXPECT_EQ(numberText(shop->getChildByTag(GameShop::kGoldTag)), "0");
    EXPECT_EQ(game.sounds(), std::vector<std::string>{"sound buyc.ogg"});
    EXPECT_EQ(record.events, std::vector<std::string>{"buy 1 0"});
    EXPECT_EQ(record.saves, 1);
    // Read back from the save, to show that gold and count were both written after they changed.
    EXPECT_EQ(readSave().gold, 0);
    EXPECT_EQ(readSave().props[1], 3);

    // 49 gold for the 50-gold reset: nothing at all.
    m_lgold = 49;
    game.clearSounds();
    pressBuy(3);
    EXPECT_EQ(m_lgold, 49);
    // This test never sets prop 3: the 2 is the count it had before the press.
    EXPECT_EQ(prop_num[3], 2);
    EXPECT_TRUE(game.sounds().empty());
    // Still the one save of the first purchase, as the counter is not reset in between.
    EXPECT_EQ(record.saves, 1);
}

TEST_F(Shop, EveryRowChargesThePriceItShows) {
    openFromHud();
    // The price numbers of the list, row 1 (prop 0) first.
    std::vector<int> shown;
    auto* list = dynamic_cast<stage::ScrollView*>(shop->getChildByTag(GameShop::kScrollViewTag));
    for (stage::Node* child : list->getContainer()->getChildren()) {
        // The atlas labels directly in the container are the prices, so what is charged below is
        // compared with what is drawn, not with a table.
        if (dynamic_cast<stage::AtlasLabel*>(child)) shown.push_back(std::stoi(numberText(child)));
    }
    ASSERT_EQ(shown, (std::vector<int>{50, 100, 80, 50}));

    // Runs from the top row down because the list opens there: props 3 and 2 can be pressed at
    // once, and the single scroll before prop 1 also uncovers prop 0.
    for (int k : {3, 2, 1, 0}) {
        SCOPED_TRACE("prop " + std::to_string(k));
        if (k == 1) scrollToRowOne();
        ASSERT_TRUE(pressable(k));
        prop_num[k] = 5;
        // One gold short first, then the exact price. For prop 2, 79 gold leaves the count at 5,
        // while 80 makes it 6 and the gold 0. The values are set with the shop open, so the press
        // has to read them afresh.
        m_lgold = shown[k] - 1;
        pressBuy(k);
        EXPECT_EQ(prop_num[k], 5);
        EXPECT_EQ(m_lgold, shown[k] - 1);
        m_lgold = shown[k];
        pressBuy(k);
        EXPECT_EQ(prop_num[k], 6);
        EXPECT_EQ(m_lgold, 0);
    }
}

TEST_F(Shop, TheNinetyNinthPropDisablesItsButtonAlsoAfterReopening) {
    m_lgold = 1000;
    // One below the limit: the purchase takes 80 from 1000, leaves 920 and reaches 99.
    prop_num[2] = 98;
    openFromHud();
    pressBuy(2);
    EXPECT_EQ(prop_num[2], 99);
    EXPECT_EQ(m_lgold, 920);
    EXPECT_FALSE(shop->buyButton(2)->isEnabled());
    // The remaining 920 would pay for another, so it is the limit that stops this press and not
    // the gold.
    pressBuy(2);
    EXPECT_EQ(prop_num[2], 99);
    EXPECT_EQ(m_lgold, 920);

    // A new layer has seen no purchase, so its button can be disabled only by the count found
    // while opening.
    close();
    openFromHud();
    EXPECT_FALSE(shop->buyButton(2)->isEnabled());
    EXPECT_TRUE(shop->buyButton(3)->isEnabled());
    EXPECT_EQ(numberText(shop->getChildByTag(GameShop::kOwnedCountTagBase + 2)), "99");
}

TEST_F(Shop, ClosingGoesBackToWhereItWasOpened) {
    // From the HUD: the round goes on.
    openFromHud();
    game.clearSounds();
    close();
    EXPECT_EQ(game.node({GameShop::kTag}), nullptr);
    EXPECT_EQ(game_state, 1);
    EXPECT_EQ(game.sounds(), std::vector<std::string>{"sound click.ogg"});

    // From the round result: the result comes back up, the round stays over.
    game_state = 3;
    // Opened with open() below, because openFromHud() would overwrite the 3 that has to survive.
    stage::Layer* result = addLayer(3, -480);
    open();
    close();
    EXPECT_EQ(game.node({GameShop::kTag}), nullptr);
    EXPECT_FLOAT_EQ(result->getPositionY(), 0);
    EXPECT_EQ(game_state, 3);

    // Over a tag-4 screen: that one comes back, the tag-3 one under it stays aside.
    game_state = 2;
    // The previous close brought this layer back to 0, so it is moved aside again to show whether
    // the next close touches it.
    result->setPositionY(-480);
    stage::Layer* over = addLayer(4, -480);
    open();
    close();
    EXPECT_FLOAT_EQ(over->getPositionY(), 0);
    EXPECT_FLOAT_EQ(result->getPositionY(), -480);
    // The tag-4 screen is still over the round, so the state stays frozen and does not go to 1.
    EXPECT_EQ(game_state, 2);
}

TEST_F(Shop, ClosingLeavesATargetNoticeThatSharesItsTag) {
    // Added before the shop, so a lookup by the shared tag meets the notice first; closing must
    // remove the shop itself and not whatever the tag finds.
    stage::Layer* notice = addLayer(5, 0);  // the target notice, still sliding
    openFromHud();
    close();
    EXPECT_EQ(game.scene()->getChildByTag(GameShop::kTag), notice);
    // The tag lookup cannot tell whether the shop is gone, hence the search by type.
    for (stage::Node* child : game.scene()->getChildren()) {
        EXPECT_EQ(dynamic_cast<GameShop*>(child), nullptr) << "the shop stayed on screen";
    }
    EXPECT_EQ(game_state, 1);
}

TEST_F(Shop, TheGoldNumberFollowsGoldChangedElsewhere) {
    openFromHud();
    m_lgold = 777;
    // The gold was changed behind the open shop's back; one frame has to be enough for the label
    // to catch up.
    game.step();
    EXPECT_EQ(numberText(shop->getChildByTag(GameShop::kGoldTag)), "777");
}

// The shop over a running round, opened by the HUD's own buttons.
TEST(ShopInRound, ClosingResumesTheRoundWhicheverHudButtonOpenedIt) {
    struct Case {
        const char* what;
        float x, y;
        int trashCans;
    } cases[] = {
        {"the shop button", 765, 450, 2},
        {"a prop button with none left", 42, 25, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new harness for each case, so the second round inherits nothing from the first.
        GameHarness game;
        prop_num[0] = c.trashCans;
        popover_test::startRound(game);
        game.tap(c.x, c.y);
        // The newest child is taken and checked by type, as a target notice may be on screen under
        // the same tag.
        auto* shop = dynamic_cast<GameShop*>(game.scene()->getChildren().back());
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(game_state, 2);
        // Rows 4, 3 and 2 from the first frame the list is drawn.
        auto* list =
            dynamic_cast<stage::ScrollView*>(shop->getChildByTag(GameShop::kScrollViewTag));
        // The lowest offset pulls the content down as far as it goes, which shows the top end of
        // the list.
        EXPECT_FLOAT_EQ(list->getContentOffset().y, list->minContainerOffset().y);
        const int clock = common::m_iGameTime;
        game.step(60);
        // Sixty frames pass with the shop open and the clock must not move; after closing, the
        // same sixty must lower it.
        EXPECT_EQ(common::m_iGameTime, clock);

        game.tap(30, 450);
        for (stage::Node* child : game.scene()->getChildren()) {
            EXPECT_EQ(dynamic_cast<GameShop*>(child), nullptr) << "the shop stayed on screen";
        }
        EXPECT_EQ(game_state, 1);
        game.step(60);
        EXPECT_LT(common::m_iGameTime, clock);
    }
}

TEST(ShopInRound, ClosingAShopOpenedFromTheResultBringsTheResultBack) {
    GameHarness game;
    popover_test::startRound(game);
    popover_test::loseRound(game);
    GameOver* result = game.find<GameOver>({GameOver::kTag});
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(game_state, 3);

    game.tap(750, 315);  // the result's shop button
    ASSERT_NE(dynamic_cast<GameShop*>(game.scene()->getChildren().back()), nullptr);
    // Here the result's own button has moved the screen aside; in the fixture's tests the layer is
    // placed there by hand.
    EXPECT_FLOAT_EQ(result->getPositionY(), -480);
    game.tap(30, 450);
    EXPECT_EQ(dynamic_cast<GameShop*>(game.scene()->getChildren().back()), nullptr);
    EXPECT_FLOAT_EQ(result->getPositionY(), 0);
    EXPECT_EQ(game_state, 3);
}
