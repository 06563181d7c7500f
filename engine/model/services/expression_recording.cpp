// The slot of the expression-recording seam and its fallback.
#include "engine/model/services/expression_recording.h"

namespace rux {

namespace {
TExpressionRecording gNoExpressionRecording;
} // namespace

TServiceSlot<TExpressionRecording>& ExpressionRecordingSlot() {
    static TServiceSlot<TExpressionRecording> slot{gNoExpressionRecording};
    return slot;
}

} // namespace rux
