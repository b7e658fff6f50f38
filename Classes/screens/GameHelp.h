#pragma once
// Help: five picture pages with captions, leafed through with two arrows.
#include "screens/Tags.h"
#include "stage/scene.h"

class GameHelp : public stage::Layer {
  public:
    static constexpr int kTag = tags::kMenuPage;
    static constexpr int kLeftTag = 1, kRightTag = 2, kArrowMenuTag = 3, kPageTag = 4,
                         kCaptionTag = 5;
    static constexpr int kPageCount = 5;

    static GameHelp* create();
    ~GameHelp() override;
    bool init() override;
    void CloseCallback(stage::Ref* sender);
    void leftCallback(stage::Ref* sender);
    void rightCallback(stage::Ref* sender);
    void setPicTitle();
    int page() const { return m_iHelpPage; }

  private:
    stage::Node* arrow(int tag) const;
    int m_iHelpPage = 0;
};
