#pragma once
// PinovaRescue's page flow: the state the pages share, the page that follows each button, and
// the checks and repairs behind the buttons, all through the check libraries.
#include <functional>
#include <memory>
#include <string>

#include "platform/resources/Resources.h"
#include "rescuelibs/drvcheck/DrvCheck.h"
#include "rescuelibs/getdxver/GetDxVer.h"
#include "rescuelibs/getosver/GetOsVer.h"
#include "rescuelibs/isadmin/IsAdmin.h"
#include "rescuelibs/tzconfig/TzConfig.h"
#include "ui/model/Desktop.h"
#include "ui/model/Page.h"

namespace pinovarescue {

struct RescueLibs {
    rescue::IDrvCheck& drvcheck;
    rescue::IGetDxVer& getdxver;
    rescue::IGetOsVer& getosver;
    rescue::IIsAdmin& isadmin;
    rescue::ITzConfig& tzconfig;
};

// What the wizard shows while library calls block: the wait cursor from the start of a step
// until its calls are done, and a pop-up drawn before the call it names.
class BusyDisplay {
public:
    virtual void waitCursor(bool on) = 0;
    virtual void begin(ui::Dialog& popup) = 0;
    virtual void end(ui::Dialog& popup) = 0;

protected:
    ~BusyDisplay() = default;
};

struct WebPages {
    std::string faqSearch;  // the maker's FAQ search
    std::string supportQa;  // the Q&A and troubleshooting for the cameras' USB link
    std::string download;   // the software downloads
};

// Opens an address in the desktop's browser; false when that failed.
using OpenAddress = std::function<bool(const std::string& address)>;

struct WizardState {
    int lastChoice = 0;   // 1 to 4, the start page's choice confirmed last
    int removalMode = 0;  // "del_driver", read when choice 1 was confirmed
    int testDetour = 0;   // 1 when the import test went through page 225
};

class WizardPage;

class Wizard {
public:
    Wizard(const platform::Resources& resources, ui::Desktop& desktop, RescueLibs libs, BusyDisplay& busy,
           OpenAddress openAddress, WebPages webPages, std::string iniPath);

    // From the start page until a page ends without a successor.
    void run();
    // The page shown now (the program's main window); nullptr outside run().
    WizardPage* currentPage() const;
    const WizardState& state() const { return state_; }

    // What a page asks of the flow.
    std::unique_ptr<ui::Page> makePage(int pageId);
    void initialize(WizardPage& page);
    static constexpr int kStay = 0;       // the page stays
    static constexpr int kEnd = -1;       // the page ends, and with it the program
    static constexpr int kNotMine = -2;   // not a button of the flow
    int press(WizardPage& page, int button);
    // The About box, over the page shown now.
    void showAbout();

private:
    int startNext(WizardPage& page);
    int driverCheck(WizardPage& page, bool usb);
    int driverRemoval(WizardPage& page);
    int systemCheck();
    int downloaderCheck();
    int changeImportMethod(WizardPage& page);
    int applicationCheck(WizardPage& page);
    // StartDownloader under its pop-up; its failure is told and the flow goes on.
    void startDownloader(WizardPage& page);
    void openWebPage(WizardPage& page, const std::string& address);
    // The first failed repair of `results` told in one message.
    void tellRepairFailure(WizardPage& page, std::initializer_list<int> results);
    bool family51();
    rescue::OsVersionInfo windowsVersion();
    void message(WizardPage& page, unsigned textId);

    template <typename F>
    auto busy(WizardPage& page, unsigned popupId, F call);

    const platform::Resources& resources_;
    ui::Desktop& desktop_;
    RescueLibs libs_;
    BusyDisplay& busy_;
    OpenAddress openAddress_;
    WebPages webPages_;
    std::string iniPath_;
    WizardState state_;
    ui::PageRunner runner_;
};

// Every page is one of these: its template, and its buttons handled by the flow.
class WizardPage final : public ui::Page {
public:
    WizardPage(Wizard& wizard, int pageId, const platform::DialogTemplate& resource, ui::Desktop& desktop);
    int pageId() const { return pageId_; }

protected:
    bool onInitDialog() override;
    void onCommand(int id, ui::Notification notification) override;

private:
    Wizard& wizard_;
    int pageId_;
};

}  // namespace pinovarescue
