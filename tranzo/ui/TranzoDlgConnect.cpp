// The main window and the camera's connection: the connect indicator, and the automatic
// save when the camera is plugged in.
#include "tranzo/core/Trace.h"
#include "tranzo/ui/TranzoDlg.h"
#include "tranzo/ui/TranzoIds.h"

namespace tranzo {
namespace {

constexpr const char* kSource = "VexloTranzoDlgConnect";
constexpr int kConnected = 1;
constexpr int kNotConnected = 2;
constexpr std::chrono::milliseconds kSettle{1000};

}  // namespace

bool TranzoDlg::updateIndicator() {
    const int state = context_.cameraPresent && context_.cameraPresent() ? kConnected : kNotConnected;
    if (state == connectionState_) return false;
    SkinnedButton& indicator = button(ids::kConnectButton);
    indicator.setStateName(std::string(context_.resources.string(state == kConnected ? ids::kIdsCameraConnected : ids::kIdsNoCamera)));
    if (state == kConnected) {
        indicator.setEnabled(true);
        trace(kSource, __LINE__, "N:Indicator = On");
    } else {
        indicator.setEnabled(false);
        minimize();  // out of the way, where it can be found again
        notice_.closeIfOpen();
        trace(kSource, __LINE__, "N:Indicator = Off");
    }
    connectionState_ = state;
    return true;
}

void TranzoDlg::devicesChanged() {
    if (busy_ || destroyed_) return;
    // The device's nodes settle before it can be asked for.
    if (context_.download && context_.download->wait) context_.download->wait(kSettle);
    if (updateIndicator() && connectionState_ == kConnected && settings_.save.autoSave == 1) {
        bringToFront();
        invalidate();
        saveSequence(false);
    }
    if (engine_ && engine_->connected() && connectionState_ == kNotConnected) engine_->closePort();
}

}  // namespace tranzo
