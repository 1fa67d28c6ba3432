#pragma once
// The About box and the window shown while the camera link opens.
#include <functional>
#include <memory>

#include "pinovasetting/core/CameraTransfer.h"
#include "pinovasetting/ui/PageContext.h"
#include "ui/model/Dialog.h"

namespace pinovasetting {

inline constexpr unsigned kAboutDialog = 156;
inline constexpr unsigned kConnectingDialog = 155;
inline constexpr unsigned kProgramIcon = 144;

class CAboutDlg final : public ui::Dialog {
public:
    explicit CAboutDlg(const PageContext& context) : ui::Dialog(context.dialog(kAboutDialog), context.desktop) {}
};

// What the desktop does around a blocking call: the wait cursor on, and the windows drawn
// before the call blocks; then the cursor back.
struct BusyHooks {
    std::function<void()> begin;
    std::function<void()> end;
};

// CConnectingDlg: modeless while the link opens, with the wait cursor.
class CConnectingDlg final : public ConnectingNotice {
public:
    CConnectingDlg(const PageContext& context, BusyHooks hooks) : context_(context), hooks_(std::move(hooks)) {}
    ~CConnectingDlg() { end(); }

    void begin() override;
    void end() override;
    bool showing() const { return window_ != nullptr; }

private:
    const PageContext& context_;
    BusyHooks hooks_;
    std::unique_ptr<ui::Dialog> window_;
};

}  // namespace pinovasetting
