#pragma once
// "Option settings": the save and application settings and the LAN camera's address, on
// copies that the owner takes back after OK. The only outside effect is the camera address
// handed to the camera link.
#include <optional>
#include <string>
#include <vector>

#include "camlink/CamLink.h"
#include "platform/resources/Resources.h"
#include "tranzo/core/LanAddress.h"
#include "tranzo/core/Settings.h"
#include "ui/model/Dialog.h"

namespace tranzo {

class OptionDlg final : public ui::Dialog {
public:
    static constexpr unsigned kTemplate = 119;
    enum : int {
        kSaveAuto = 1126, kSaveFolder = 1040, kBrowseFolder = 1120, kNotCreated = 1140, kPerDate = 1141,
        kPerSave = 1142, kDuplicate = 1143, kLinkPath = 1019, kBrowseLink = 1125, kStartAfterSave = 1107,
        kAddress = 1151,
    };
    static constexpr std::size_t kTextLimit = 259;

    OptionDlg(const platform::DialogTemplate& resource, ui::Desktop& desktop, const platform::Resources& resources,
              camlink::ICamLink& link, const StoredSettings& settings);

    // The edited copies; valid after OK.
    const SaveSettings& save() const { return save_; }
    const AppLinkSettings& appLink() const { return appLink_; }

private:
    bool onInitDialog() override;
    void onCommand(int id, ui::Notification notification) override;
    void onOK() override;
    void browseFolder();
    void browseApplication();

    const platform::Resources& resources_;
    camlink::ICamLink& link_;
    SaveSettings save_;
    AppLinkSettings appLink_;
    std::vector<std::string> saveHistory_, aplHistory_;
};

}  // namespace tranzo
