#pragma once
// CNewNameDlg: asks for the name of a new or renamed setup or entry; refuses a name in use.
#include <string>
#include <vector>

#include "pinovasetting/ui/EditRules.h"
#include "pinovasetting/ui/PageContext.h"
#include "ui/model/Dialog.h"

namespace pinovasetting {

inline constexpr unsigned kNewNameDialog = 136;
inline constexpr int kNewNameField = 1001;
inline constexpr std::size_t kNameLimit = 64;

class CNewNameDlg : public ui::Dialog {
public:
    CNewNameDlg(const PageContext& context, std::string name, std::vector<std::string> namesInUse);

    const std::string& name() const { return name_; }

protected:
    bool onInitDialog() override;
    void onCommand(int id, ui::Notification notification) override;
    void onOK() override;

private:
    const PageContext& context_;
    std::string name_;
    std::vector<std::string> inUse_;
    EditRules rules_;
    bool filling_ = false;
};

// Runs the dialog; the accepted name, or nothing when cancelled.
std::optional<std::string> askNewName(const PageContext& context, std::string name,
                                      std::vector<std::string> namesInUse);

}  // namespace pinovasetting
