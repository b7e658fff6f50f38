#pragma once
// The liquid ripple grid effect: the node's subtree is drawn into an off-screen picture
// which is drawn again on a grid of cols × rows cells whose inner vertices move in a
// sine wave: `waves` periods over the duration, `amplitude` points at most. Run it
// under RepeatForever to keep the water moving.
#include "stage/action.h"
#include "stage/node.h"

namespace stage {

class Ripple : public IntervalAction {
  public:
    static Ripple* create(float seconds, int cols, int rows, int waves, float amplitude);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    int cols() const { return cols_; }
    int rows() const { return rows_; }
    int waves() const { return waves_; }
    float amplitude() const { return amplitude_; }

  protected:
    int cols_ = 1, rows_ = 1, waves_ = 1;
    float amplitude_ = 0;
    RefPtr<VisitEffect> effect_;  // the grid drawer set on the target while running
};

}  // namespace stage
