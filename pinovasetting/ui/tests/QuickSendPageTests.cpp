/*
 * Drives the page of quick-send entries on a scripted desktop with a fake camera link, and checks
 * what reaches the controls, the message boxes, the store, SYSTEM.PRM and the camera. A test
 * stores its sample setups first, open() then builds the sheet that reads them, and clicks and
 * selections play the user. Modal sheets run inside the click that opens them, so scripts and
 * answers must be queued before that click. Message boxes are compared by string id and pile up
 * until a test clears them.
 */
#include "pinovasetting/ui/QuickSendPage.h"

#include <filesystem>

#include "camlink/fake/FakeCamLink.h"
#include "pinovasetting/core/Scramble.h"
#include "pinovasetting/ui/NetworkPage.h"
#include "PageFixture.h"

namespace pinovasetting {
namespace {

using camlink::fake::CamOp;
using ui::IDNO;
using ui::IDOK;
using ui::IDYES;

// Control ids of the page. kDialup and kWLan are one pair of radios, kFtp and kMail another; the
// choice in each pair decides which kind of setup kConnection or kSend names.
enum : int {
    kNames = 1105, kAdd = 1106, kDelete = 1107, kDialup = 1110, kWLan = 1111, kConnection = 1113,
    kConnectionDetail = 1166, kNetwork = 1114, kNetworkDetail = 1167, kFtp = 1115, kMail = 1116, kSend = 1117,
    kSendDetail = 1168, kAddress = 1118, kAddressDetail = 1169, kAllDetails = 1138, kSaveInFile = 1121,
    kTransfer = 1122,
};
constexpr unsigned kSheet = 0;  // the property sheets' template

class CommunicationList : public PageFixture {
protected:
    camlink::fake::FakeCamLink camera;
    // Both steps of the discovery report failure, so the results do not depend on the ports of the
    // machine that runs the tests.
    PortDiscovery noDriver{[](std::vector<std::string>&) { return false; },
                           [](const std::vector<std::string>&, std::size_t, camlink::CommPortParams&) { return false; }};
    std::unique_ptr<CQuickSendPropSheet> sheet;

    // Initializes the sheet without running it modally, which leaves the test in control. Setups
    // must be stored before this call. A second call replaces the sheet, so a page reference from
    // an earlier call must not be used after it.
    CQuickSendPropPage& open() {
        sheet = std::make_unique<CQuickSendPropSheet>(context, CameraAccess{camera, noDriver, {}});
        sheet->initialize();
        return sheet->page();
    }
    // Office connects by dial-up (mode 0) and sends by mail (1), without a network; Road connects
    // by WLAN (1) over Net2 and sends by FTP (0). Between them they cover both sides of each radio
    // pair.
    void storeSample() {
        storeSetups(SetupList<CDialupSetup>{{"Home", "", 0, "", "", "", {}, {}}});
        storeSetups(SetupList<CWLanSetup>{{.name = "Air"}});
        storeSetups(SetupList<CNetworkSetup>{{.name = "Net1"}, {.name = "Net2"}});
        storeSetups(SetupList<CFtpSendSetup>{{"Up", "", "", "", "", 0}});
        storeSetups(SetupList<CMailSetup>{{"Post", "", "", "", "", "", "", ""}});
        storeSetups(SetupList<CAddressSetup>{{"Boss", ""}});
        storeSetups(SetupList<CQuickSendSetup>{{"Office", 0, "Home", "", 1, "Post", "Boss"},
                                               {"Road", 1, "Air", "Net2", 0, "Up", ""}});
    }
    // The "(none)" text keeps a list without a selection apart from a selected item whose text is
    // empty.
    std::string selected(CQuickSendPropPage& page, int id) {
        const ui::ListItem* item = page.control(id).selectedItem();
        return item ? item->text : "(none)";
    }
};

TEST_F(CommunicationList, AnEmptyListLeavesOnlyTheFourCommands) {
    CQuickSendPropPage& page = open();
    for (int id : {kAdd, kAllDetails, kSaveInFile, kTransfer}) EXPECT_TRUE(page.control(id).enabled()) << id;
    // These controls act on the selected entry, and there is none.
    for (int id : {kNames, kDelete, kDialup, kWLan, kConnection, kConnectionDetail, kNetwork, kNetworkDetail, kFtp,
                   kMail, kSend, kSendDetail, kAddress, kAddressDetail})
        EXPECT_FALSE(page.control(id).enabled()) << id;

    // All Detailed Setups with no entry makes none.
    fake.onModal(kSheet, [](ui::Dialog& d) { d.userClick(IDOK); });
    page.userClick(kAllDetails);
    EXPECT_EQ(fake.modalRuns, std::vector<unsigned>{kSheet});
    EXPECT_TRUE(page.entries().empty());
    EXPECT_EQ(page.control(kNames).items().size(), 0u);
}

TEST_F(CommunicationList, ANewEntryAndItsRadios) {
    storeSample();
    CQuickSendPropPage& page = open();
    EXPECT_EQ(selected(page, kNames), "Office");
    EXPECT_EQ(selected(page, kConnection), "Home");
    EXPECT_EQ(selected(page, kAddress), "Boss");

    // The new entry lands at index 2, behind Office and Road, and starts as dial-up with mail and
    // no names chosen.
    answerName("New");
    page.userClick(kAdd);
    EXPECT_EQ(selected(page, kNames), "New");
    EXPECT_TRUE(page.control(kDialup).checked());
    EXPECT_EQ(selected(page, kConnection), "(none)");
    EXPECT_TRUE(page.control(kMail).checked());
    EXPECT_EQ(selected(page, kSend), "(none)");
    EXPECT_TRUE(page.changed());

    // Gives the entry the connect name Home, so that the switch to WLAN has something to empty.
    page.userSelectItem(kConnection, 0);
    page.userClick(kWLan);  // the connect name is emptied, and not restored
    EXPECT_EQ(page.entries()[2].connectMode, 1);
    EXPECT_EQ(page.entries()[2].connectName, "");
    page.userClick(kDialup);
    EXPECT_EQ(page.entries()[2].connectName, "");

    page.userSelectItem(kAddress, 0);
    page.userClick(kFtp);  // the address goes with the mail
    EXPECT_EQ(page.entries()[2].address, "");
    EXPECT_TRUE(page.control(kSendDetail).enabled());
    EXPECT_FALSE(page.control(kAddressDetail).enabled());
    EXPECT_FALSE(page.control(kAddress).enabled());

    // Road is the middle one of three. Deleting it moves New from index 2 to index 1, and the
    // selection stays on that place.
    page.userSelectItem(kNames, 1);
    EXPECT_EQ(selected(page, kConnection), "Air");
    EXPECT_EQ(selected(page, kNetwork), "Net2");
    page.userClick(kDelete);  // not the last: the one that moved into its place
    EXPECT_EQ(selected(page, kNames), "New");

    sheet->userClick(ui::IDCANCEL);  // nothing stored
    // Reads the profile afresh, because the page's entries are a working copy that Cancel leaves
    // unwritten.
    SetupList<CQuickSendSetup> stored;
    loadKind(stored, profile);
    EXPECT_EQ(stored.size(), 2u);
}

TEST_F(CommunicationList, DetailCommandsHandTheNameInAndOut) {
    storeSample();
    CQuickSendPropPage& page = open();
    // Unsaved changes: No leaves everything and opens no sheet.
    page.userSelectItem(kSend, 0);
    fake.answers = {IDNO};
    page.userClick(kNetworkDetail);
    EXPECT_TRUE(fake.modalRuns.empty());
    EXPECT_EQ(messageIds(), std::vector<unsigned>{69});

    // The entry names no network: the page opens on its first setup; choosing the second
    // and OK makes the entry use it.
    fake.answers = {IDYES};
    fake.onModal(kSheet, [](ui::Dialog& d) {
        auto& s = dynamic_cast<ui::PropertySheet&>(d);
        ASSERT_EQ(s.pageCount(), 1);
        EXPECT_EQ(s.page(0).control(1081).selection(), 0);
        s.page(0).userSelectItem(1081, 1);
        s.userClick(IDOK);
    });
    page.userClick(kNetworkDetail);
    // Index 1 in the sheet's list was Net2, and its name has come back to the Office entry.
    EXPECT_EQ(selected(page, kNetwork), "Net2");
    // Taking over the name is itself an edit, so the page counts as changed until OK stores it.
    EXPECT_TRUE(page.changed());
    sheet->userClick(IDOK);
    SetupList<CQuickSendSetup> stored;
    loadKind(stored, profile);
    EXPECT_EQ(stored[0].network, "Net2");
}

TEST_F(CommunicationList, TheDetailPagesPerCommand) {
    storeSample();
    CQuickSendPropPage& page = open();
    // Collects the template ids of the pages that a command opens. The script clicks nothing, so
    // the sheet ends as cancelled. It runs before userClick returns, which keeps its references to
    // the locals valid.
    auto pagesOf = [&](int command) {
        std::vector<unsigned> ids;
        fake.onModal(kSheet, [&](ui::Dialog& d) {
            auto& s = dynamic_cast<ui::PropertySheet&>(d);
            for (int i = 0; i < s.pageCount(); ++i) ids.push_back(s.page(i).resource().id);
            EXPECT_EQ(s.caption(), "Detailed Setups for selections");
        });
        page.userClick(command);
        return ids;
    };
    // The selected entry is Office, with dial-up, mail and an address, so each single command
    // shows the one page for that choice, while kAllDetails shows all six kinds.
    EXPECT_EQ(pagesOf(kConnectionDetail), std::vector<unsigned>{132});
    EXPECT_EQ(pagesOf(kSendDetail), std::vector<unsigned>{134});
    EXPECT_EQ(pagesOf(kAddressDetail), std::vector<unsigned>{135});
    EXPECT_EQ(pagesOf(kAllDetails), (std::vector<unsigned>{130, 131, 132, 133, 134, 135}));
    EXPECT_EQ(selected(page, kConnection), "Home");  // a cancelled sheet changes nothing
    EXPECT_FALSE(page.changed());

    // A setup renamed in the sheet: the entry takes the name it comes back with.
    fake.onModal(kSheet, [&](ui::Dialog& d) {
        auto& s = dynamic_cast<ui::PropertySheet&>(d);
        answerName("Home2");
        s.page(0).userClick(1022);  // in use: refused
        EXPECT_EQ(messageIds().back(), 67u);
        s.userClick(IDOK);
    });
    page.userClick(kConnectionDetail);
    // The refused rename left the setup as Home, so that is the name OK hands back.
    EXPECT_EQ(page.rememberedName(SetupKind::Dialup), "Home");
}

TEST_F(CommunicationList, SaveInFile) {
    storeSample();
    CQuickSendPropPage& page = open();
    std::string folder = home / "card";
    std::filesystem::create_directory(folder);

    // The trailing slash must not be doubled: the message below expects one slash before
    // SYSTEM.PRM.
    fake.folderAnswers = {folder + "/"};
    page.userClick(kSaveInFile);
    ASSERT_EQ(fake.folderRequests.size(), 1u);
    EXPECT_EQ(fake.folderRequests[0].title, resources.string(86));
    ASSERT_EQ(fake.messageBoxes.size(), 1u);
    EXPECT_EQ(fake.messageBoxes[0].text, "Saved in \"" + folder + "/SYSTEM.PRM\".");
    EXPECT_EQ(fake.messageBoxes[0].icon, ui::MessageIcon::Information);

    // Already there and No: nothing is written, no message follows.
    std::filesystem::resize_file(folder + "/SYSTEM.PRM", 0);
    fake.messageBoxes.clear();
    fake.folderAnswers = {folder};
    fake.answers = {IDNO};
    page.userClick(kSaveInFile);
    EXPECT_EQ(messageIds(), std::vector<unsigned>{93});
    // The file was cut to zero bytes beforehand, so a length of zero shows that the refused
    // overwrite did not touch it.
    EXPECT_EQ(std::filesystem::file_size(folder + "/SYSTEM.PRM"), 0u);

    fake.messageBoxes.clear();
    // A folder that does not exist leads straight to the failure message 64, without the overwrite
    // question 93.
    fake.folderAnswers = {home / "missing"};
    page.userClick(kSaveInFile);
    EXPECT_EQ(messageIds(), std::vector<unsigned>{64});
}

TEST_F(CommunicationList, TransferToCamera) {
    storeSample();
    CQuickSendPropPage& page = open();
    fake.answers = {IDNO};
    page.userClick(kTransfer);
    EXPECT_EQ(messageIds(), std::vector<unsigned>{94});
    // The question comes before any contact with the camera: after No the port has not been
    // opened.
    EXPECT_EQ(camera.count(CamOp::OpenCommPort), 0);

    fake.messageBoxes.clear();
    fake.answers = {IDYES};
    page.userClick(kTransfer);
    // 94 is the question and 92 the message after a successful transfer.
    EXPECT_EQ(messageIds(), (std::vector<unsigned>{94, 92}));
    std::vector<std::uint8_t> sent = camera.sentFiles().at("/IROM/SYSTEM/SYSTEM.PRM");
    // Scrambling is undone by the same function, so a second pass over the sent bytes gives
    // readable text. Road sits at index 1, hence the 01 in its heading.
    ScrambleBuffer(sent);
    EXPECT_NE(std::string(sent.begin(), sent.end()).find("//**01 Road\r\n"), std::string::npos);
    EXPECT_TRUE(fake.modeless.empty());  // the connecting window is gone again

    fake.messageBoxes.clear();
    camera.setResult(CamOp::SendFile, camlink::camResult(-497));
    fake.answers = {IDYES};
    page.userClick(kTransfer);
    // When sending fails, messages 90 and 87 follow the question in place of 92.
    EXPECT_EQ(messageIds(), (std::vector<unsigned>{94, 90, 87}));
    EXPECT_EQ(fake.messageBoxes[1].icon, ui::MessageIcon::None);
}

TEST_F(CommunicationList, ARefusedBlockIsToldOnceAndAFailedStoreKeepsTheSheetOpen) {
    storeSample();
    // Changes the machine id between storing and opening, so the seals made under the old id no
    // longer match.
    std::ofstream(home / "machine-id") << "other\n";
    open();
    EXPECT_EQ(fake.messageBoxes.size(), 7u);  // every kind was sealed on the other machine
    EXPECT_NE(fake.messageBoxes[0].text.find("Data.unopened"), std::string::npos);
    fake.messageBoxes.clear();
    // The refused blocks are not reported again, so the second open is silent.
    open();
    EXPECT_TRUE(fake.messageBoxes.empty());

    std::filesystem::remove(home / "config/vexlo/seal.key");
    // A folder in place of the key file makes storing fail even for a user whom file permissions
    // would not stop.
    std::filesystem::create_directory(home / "config/vexlo/seal.key");  // cannot be made
    answerName("E");
    sheet->page().userClick(kAdd);
    sheet->userClick(IDOK);
    EXPECT_FALSE(sheet->ended());
    EXPECT_EQ(messageIds(), std::vector<unsigned>{200});
}

TEST_F(CommunicationList, MainSheetAboutAndButtons) {
    CQuickSendPropPage& page = open();
    (void)page;
    EXPECT_EQ(sheet->caption(), "Pinova Setting");
    EXPECT_EQ(sheet->icon(), 144u);
    const auto& entries = sheet->systemMenu().entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].text, "&About PinovaSetting...");
    // The system uses the low four bits of a system command itself, so the handler has to ignore
    // them: 0xFF3 must still count as 0xFF0 and open the About dialog, 156.
    sheet->userSystemCommand(0xFF0 | 3);
    EXPECT_EQ(fake.modalRuns, (std::vector<unsigned>{156}));

    platform::Resources ja(platform::programResourceBundle(), "ja");
    PageContext jaContext{ja, fake, codePage, profile};
    CQuickSendPropSheet jaSheet(jaContext, CameraAccess{camera, noDriver, {}});
    // The Cancel text is in the sheet's language as soon as it is constructed; initialize() is not
    // called here.
    EXPECT_EQ(jaSheet.control(ui::IDCANCEL).text(), "キャンセル");
}

}  // namespace
}  // namespace pinovasetting
