#pragma once
// "Background illustration settings": the skins of the program folder's Skins/ by name, and
// a preview of the highlighted one as its window looks on the desktop, scaled to fit.
#include <string>
#include <vector>

#include "tranzo/ui/Skin.h"
#include "ui/model/Dialog.h"
#include "ui/model/DialogUnits.h"

namespace tranzo {

struct SkinEntry {
    std::string definition;  // full path of the definition file
    std::string name;
    std::string sample;      // full path of the sample picture, shown where the skin cannot be drawn
    SkinDefinition skin;
};

// Every entry of `programFolder`/Skins that is not a folder, by file name. `screenDepth`
// picks the image folder as the main window does.
std::vector<SkinEntry> findSkins(const std::string& programFolder, std::optional<int> screenDepth);

// Where a picture of pw x ph goes in a box of w x h: unscaled and centred when it is smaller
// both ways, else scaled to the box's width or height, whichever is reached first, and centred.
ui::PixelRect previewRect(int w, int h, int pw, int ph);

class BackgroundDlg final : public ui::Dialog {
public:
    static constexpr unsigned kTemplate = 121;
    static constexpr int kList = 1056;
    static constexpr int kPreview = 1057;
    static constexpr std::uint32_t kDesktopColour = 0x3A6EA5;

    BackgroundDlg(const platform::DialogTemplate& resource, ui::Desktop& desktop, std::vector<SkinEntry> skins,
                  std::string current);

    int selected() const { return selected_; }
    // After OK: the chosen definition file, or the one given when nothing was chosen.
    const std::string& chosen() const { return current_; }

private:
    bool onInitDialog() override;
    void onCommand(int id, ui::Notification notification) override;
    void onOK() override;
    void onPaint(int id, ui::Painter& painter) override;

    std::vector<SkinEntry> skins_;
    std::string current_;
    int selected_ = 0;
    ui::PictureRef preview_;  // of the selected skin
    int previewOf_ = -1;
};

}  // namespace tranzo
