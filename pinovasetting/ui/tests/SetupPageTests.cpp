#include "pinovasetting/ui/NetworkPage.h"
#include "pinovasetting/ui/SimplePages.h"
#include "pinovasetting/ui/WLanPage.h"
#include "PageFixture.h"

namespace pinovasetting {
namespace {

using ui::IDCANCEL;
using ui::IDOK;

// One page in a detailed-setups sheet that knows `entries`.
template <typename Page>
struct Shown {
    Shown(PageFixture& f, const PageContext& context, SetupList<CQuickSendSetup> list = {})
        : entries(std::move(list)), page(context), sheet(context) {
        (void)f;
        // The in-use rules look a setup's name up in these entries. With the default empty list no
        // setup counts as in use, so deleting and renaming are free.
        sheet.setEntries(entries);
        sheet.addPage(page);
        sheet.initialize();
    }
    // The members are built in this order and destroyed in reverse, so the sheet goes before the
    // page that was added to it.
    SetupList<CQuickSendSetup> entries;
    Page page;
    CPinovaSettingPropSheet sheet;
};

using SetupPages = PageFixture;

TEST_F(SetupPages, AddDeleteRenameAndTheEmptyPage) {
    Shown<CAddressPropPage> shown(*this, context);
    CAddressPropPage& page = shown.page;
    // Without a setup the list (1124), Delete (1126), Rename (1127) and the e-mail field (1131)
    // are off, and Add (1125) stays on.
    for (int id : {1124, 1126, 1127, 1131}) EXPECT_FALSE(page.control(id).enabled()) << id;
    EXPECT_TRUE(page.control(1125).enabled());

    // The three queued answers serve the three Add clicks in order: 65 characters are cut to 64,
    // Boss is taken whole, and the cancelled dialog adds nothing, which leaves two setups.
    answerName(std::string(64, 'n') + "x");  // the field takes 64 characters
    answerName("Boss");
    answerName(std::nullopt);
    ASSERT_TRUE(page.userClick(1125));
    ASSERT_TRUE(page.userClick(1125));
    ASSERT_TRUE(page.userClick(1125));
    ASSERT_EQ(page.setups().size(), 2u);
    EXPECT_EQ(page.setups()[0].name, std::string(64, 'n'));
    EXPECT_EQ(page.control(1124).selection(), 1);
    EXPECT_TRUE(page.isModified());
    page.userSetText(1131, "boss@example");
    page.userFocus(1124);  // leaving the field stores it
    EXPECT_EQ(page.setups()[1].email, "boss@example");

    answerName("Boss");  // its own name is not in use
    ASSERT_TRUE(page.userClick(1127));
    answerName("BOSS");  // nor another case
    ASSERT_TRUE(page.userClick(1127));
    EXPECT_EQ(page.setups()[1].name, "BOSS");
    EXPECT_EQ(page.control(1124).items()[1].text, "BOSS");

    ASSERT_TRUE(page.userClick(1126));  // the last: the one before is shown
    EXPECT_EQ(page.control(1124).selection(), 0);
    // Removes the last remaining setup, so the page returns to its empty state and the e-mail
    // field is cleared.
    ASSERT_TRUE(page.userClick(1126));
    EXPECT_FALSE(page.control(1131).enabled());
    EXPECT_EQ(page.control(1131).text(), "");
    EXPECT_TRUE(messageIds().empty());

    EXPECT_TRUE(shown.sheet.userClick(IDOK));
    // Starts with one blank setup, so an empty list afterwards shows that the load replaced it.
    // The status is Loaded, not Missing: an emptied list is stored as such.
    SetupList<CAddressSetup> stored = {{}};
    EXPECT_EQ(loadKind(stored, profile).status, LoadStatus::Loaded);
    EXPECT_TRUE(stored.empty());
}

TEST_F(SetupPages, EnterInAPageIsTheSheetsOk) {
    storeSetups(SetupList<CNetworkSetup>{{.name = "N"}});
    Shown<CNetworkPropPage> shown(*this, context);
    shown.page.userFocus(1086);
    // Enter is pressed with the focus in a text field of the page, yet it must end the surrounding
    // sheet with IDOK.
    shown.page.userEnter();
    EXPECT_TRUE(shown.sheet.ended());
    EXPECT_EQ(shown.sheet.result(), IDOK);
}

TEST_F(SetupPages, NewNameRules) {
    storeSetups(SetupList<CFtpSendSetup>{{"Up", "", "", "", "", 0}});
    Shown<CFtpSendPropPage> shown(*this, context);
    // One run of the dialog covers both attempts, since a refused name leaves it open for the
    // next.
    fake.onModal(kNewNameDialog, [](ui::Dialog& d) {
        EXPECT_FALSE(d.control(IDOK).enabled());
        d.userType(kNewNameField, "Up");
        EXPECT_TRUE(d.control(IDOK).enabled());
        d.userClick(IDOK);  // in use: 84, the dialog stays
        EXPECT_FALSE(d.ended());
        // The whole refused name, characters 0 to 2, is selected, so typing replaces it.
        EXPECT_EQ(d.control(kNewNameField).textSelection(), (ui::TextRange{0, 2}));
        d.userSetText(kNewNameField, " Up ");  // names are not trimmed
        d.userClick(IDOK);
    });
    ASSERT_TRUE(shown.page.userClick(1004));
    EXPECT_EQ(messageIds(), std::vector<unsigned>{84});
    ASSERT_EQ(shown.page.setups().size(), 2u);
    EXPECT_EQ(shown.page.setups()[1].name, " Up ");
}

TEST_F(SetupPages, SetupsNamedByTheListCannotBeDeletedOrRenamed) {
    // Each kind's rule; the entry names every setup "S".
    SetupList<CQuickSendSetup> dialupMail = {{"E", 0, "S", "S", 1, "S", "S"}};
    // Mode 1 connects by WLAN and send mode 0 uses FTP, the opposite of dialupMail in both.
    SetupList<CQuickSendSetup> wlanFtp = {{"E", 1, "S", "S", 0, "S", "S"}};
    // Tells whether a page refuses both commands: Delete must give 66, then Rename 67, and the
    // setup must still be there. The tag is a null pointer that only carries the page type. No run
    // confirms its sheet, so the stored setups stay the same for the next call.
    auto refused = [&](auto* tag, const SetupList<CQuickSendSetup>& entries, int remove, int rename) {
        using Page = std::remove_pointer_t<decltype(tag)>;
        fake.messageBoxes.clear();
        Shown<Page> shown(*this, context, entries);
        shown.page.userClick(remove);
        shown.page.userClick(rename);
        return messageIds() == std::vector<unsigned>{66, 67} && shown.page.setups().size() == 1;
    };
    storeSetups(SetupList<CDialupSetup>{{"S", "", 0, "", "", "", {}, {}}});
    storeSetups(SetupList<CWLanSetup>{{.name = "S"}});
    storeSetups(SetupList<CNetworkSetup>{{.name = "S"}});
    storeSetups(SetupList<CFtpSendSetup>{{"S", "", "", "", "", 0}});
    storeSetups(SetupList<CMailSetup>{{"S", "", "", "", "", "", "", ""}});
    storeSetups(SetupList<CAddressSetup>{{"S", ""}});
    EXPECT_TRUE(refused((CDialupPropPage*)nullptr, dialupMail, 1021, 1022));
    // In WLAN mode the connect name S means the WLAN setup, so the dial-up setup of the same name
    // is free to go.
    EXPECT_FALSE(refused((CDialupPropPage*)nullptr, wlanFtp, 1021, 1022));  // the rule checks the mode
    EXPECT_TRUE(refused((CWLanPropPage*)nullptr, wlanFtp, 1061, 1062));
    EXPECT_TRUE(refused((CMailPropPage*)nullptr, dialupMail, 1013, 1014));
    EXPECT_TRUE(refused((CFtpSendPropPage*)nullptr, wlanFtp, 1005, 1006));
    EXPECT_TRUE(refused((CNetworkPropPage*)nullptr, wlanFtp, 1083, 1084));  // whatever the modes
    // The entry sends by FTP, yet the address it names still counts as in use.
    EXPECT_TRUE(refused((CAddressPropPage*)nullptr, wlanFtp, 1126, 1127));
}

TEST_F(SetupPages, HostNameAndHexKeyFilters) {
    storeSetups(SetupList<CNetworkSetup>{{.name = "N", .host = "cam"}});
    Shown<CNetworkPropPage> network(*this, context);
    ui::Control& host = network.page.control(1086);
    network.page.userFocus(1086);
    // Puts the caret behind "cam". The typed characters are judged one by one: "-" and "1" go in
    // and move it to 5, then "_" is refused.
    network.page.userSelectText(1086, 3, 3);
    network.page.userType(1086, "-1_");
    EXPECT_EQ(host.text(), "cam-1");
    EXPECT_EQ(host.textSelection(), (ui::TextRange{5, 5}));  // before the refused character
    network.page.userSelectText(1086, 0, 0);
    network.page.userReplace(1086, {0, 0}, "ab_c");  // a paste with one refused character: all refused
    EXPECT_EQ(host.text(), "cam-1");
    network.page.userSetText(1086, "a-very-long-host-name");
    EXPECT_EQ(host.text(), "a-very-long-host");  // 16 characters

    // Key type 1 is the hexadecimal kind. Together with a key size other than 0 it enables the
    // field 1080.
    storeSetups(SetupList<CWLanSetup>{{.name = "W", .wepKey = "", .keyType = 1, .keySize = 1}});
    Shown<CWLanPropPage> wlan(*this, context);
    ui::Control& hex = wlan.page.control(1080);
    ASSERT_TRUE(hex.enabled());
    // Hexadecimal letters are turned into capitals as they are typed; "g" is no such digit and is
    // dropped.
    wlan.page.userType(1080, "0af");
    EXPECT_EQ(hex.text(), "0AF");
    wlan.page.userType(1080, "g");
    EXPECT_EQ(hex.text(), "0AF");
}

TEST_F(SetupPages, TextOutsideTheCodePageOrLineIsRefused) {
    storeSetups(SetupList<CFtpSendSetup>{{"F", "", "", "", "", 0}});
    Shown<CFtpSendPropPage> shown(*this, context);
    shown.page.userSetText(1007, "ftp.example");
    shown.page.userType(1007, "かな");  // not in Windows-1252
    EXPECT_EQ(shown.page.control(1007).text(), "ftp.example");
    shown.page.userSetText(1008, "me\r\nFTP_DIR=/etc");  // a pasted line break ends the value
    EXPECT_EQ(shown.page.control(1008).text(), "me");
    shown.page.userSetText(1009, std::string(40, 'p'));
    EXPECT_EQ(shown.page.control(1009).text(), std::string(32, 'p'));

    CodePage japanese = CodePage::forLanguage("ja");
    PageContext ja{resources, fake, japanese, profile};
    Shown<CFtpSendPropPage> jaShown(*this, ja);
    jaShown.page.userSetText(1010, "写真/かな");
    EXPECT_EQ(jaShown.page.control(1010).text(), "写真/かな");
    // The limit counts bytes in the code page, not characters: 31 letters and one two-byte kana
    // make 33, so the kana is left out whole instead of being cut in half.
    jaShown.page.userSetText(1009, std::string(31, 'p') + "かな");  // 32 bytes: one kana does not fit
    EXPECT_EQ(jaShown.page.control(1009).text(), std::string(31, 'p'));
}

TEST_F(SetupPages, WepKeyLengths) {
    struct Case {
        int level;  // 1 40 bit, 2 128 bit
        bool hex;
        std::string key;
        const char* codePage;
        unsigned message;  // 0: accepted
    };
    // A 40 bit key takes 5 characters or 10 hexadecimal digits, a 128 bit key 13 or 26. Each of
    // the four combinations has its own message, from 79 to 82.
    const Case cases[] = {
        {1, false, "abcde", "en", 0},      {1, false, "abcd", "en", 79},         {2, false, "abcdefghijklm", "en", 0},
        {2, false, "abc", "en", 80},       {1, true, "0123456789", "en", 0},     {1, true, "012345678", "en", 81},
        {2, true, std::string(26, 'A'), "en", 0}, {2, true, std::string(25, 'A'), "en", 82},
        {1, false, "かなかなか", "ja", 79},  // five double-byte characters are ten bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        fake.messageBoxes.clear();
        // The second setup, B, gives the test somewhere to go, because the key is checked when its
        // setup is left.
        storeSetups(SetupList<CWLanSetup>{{.name = "A", .wepKey = c.key, .keyType = c.hex ? 1 : 0, .keySize = c.level},
                                          {.name = "B"}});
        CodePage codePage = CodePage::forLanguage(c.codePage);
        PageContext local{resources, fake, codePage, profile};
        Shown<CWLanPropPage> shown(*this, local);
        shown.page.userSelectItem(1059, 1);  // leave the setup
        int field = c.hex ? 1080 : 1073;
        if (c.message) {
            EXPECT_EQ(messageIds(), std::vector<unsigned>{c.message});
            // A refused key undoes the move: the selection returns to A and the focus goes to the
            // field with the bad key.
            EXPECT_EQ(shown.page.control(1059).selection(), 0);
            EXPECT_EQ(shown.page.focus(), field);
            shown.sheet.userClick(IDOK);  // nor can the sheet be confirmed
            EXPECT_FALSE(shown.sheet.ended());
        } else {
            EXPECT_TRUE(messageIds().empty());
            EXPECT_EQ(shown.page.control(1059).selection(), 1);
        }
    }
}

TEST_F(SetupPages, CryptographyAndKeyTypeClearTheKey) {
    storeSetups(SetupList<CWLanSetup>{{.name = "A", .wepKey = "abcde", .keyType = 0, .keySize = 1}});
    Shown<CWLanPropPage> shown(*this, context);
    CWLanPropPage& page = shown.page;
    EXPECT_EQ(page.control(1073).text(), "abcde");
    // Switches from characters to hexadecimal digits. The old key would not fit the new type, so
    // it is cleared and the other field takes over.
    page.userClick(1079);
    EXPECT_TRUE(page.control(1079).checked());
    EXPECT_FALSE(page.control(1078).checked());
    EXPECT_EQ(page.control(1073).text(), "");
    EXPECT_TRUE(page.control(1080).enabled());
    EXPECT_FALSE(page.control(1073).enabled());
    page.userSelectItem(1077, 0);  // None
    for (int id : {1078, 1079, 1073, 1080}) EXPECT_FALSE(page.control(id).enabled()) << id;
    EXPECT_FALSE(page.control(1079).checked());
    EXPECT_TRUE(shown.sheet.userClick(IDOK));  // no key needed
    // Choosing None resets the three key values together: size 0, type -1 for neither radio, and
    // an empty key.
    EXPECT_EQ(page.setups()[0].keySize, 0);
    EXPECT_EQ(page.setups()[0].keyType, -1);
    EXPECT_EQ(page.setups()[0].wepKey, "");

    // The hidden choices keep what the setup held; ad hoc empties the station name.
    page.userSelectItem(1074, 1);
    EXPECT_TRUE(page.control(1082).enabled());
    EXPECT_EQ(page.control(1075).selection(), 0);
    EXPECT_FALSE(page.control(1075).visible());
}

TEST_F(SetupPages, OutOfRangeNumbersSelectNothing) {
    // All four numbers lie outside their choice lists. Each list must then show no selection, not
    // the nearest choice.
    storeSetups(SetupList<CWLanSetup>{{.name = "A", .mode = 7, .channel = 99, .keySize = -3, .auth = 2}});
    Shown<CWLanPropPage> shown(*this, context);
    for (int id : {1074, 1065, 1077, 1084}) EXPECT_EQ(shown.page.control(id).selection(), -1) << id;
}

TEST_F(SetupPages, NetworkRadios) {
    storeSetups(SetupList<CNetworkSetup>{
        {.name = "N", .dhcp = 0, .local = {1, 2, 3, 4}, .dnsAuto = 0, .dns1 = {8, 8, 8, 8}}});
    Shown<CNetworkPropPage> shown(*this, context);
    CNetworkPropPage& page = shown.page;
    auto state = [&] {
        std::string s;
        for (int id : {1085, 1087, 1094, 1095}) s += page.control(id).checked() ? 'x' : '.';
        s += ' ';
        for (int id : {1089, 1094, 1092}) s += page.control(id).enabled() ? 'e' : '-';
        return s;
    };
    EXPECT_EQ(state(), "x.x. -e-");
    EXPECT_EQ(page.control(1089).text(), "");  // automatic: the address is not shown
    page.userClick(1087);  // a fixed address goes with fixed DNS servers
    EXPECT_EQ(state(), ".x.x e-e");
    page.userSetText(1089, "192.168.0.10");
    EXPECT_FALSE(page.userSetText(1092, "300.1.2.3"));  // no address: the field refuses it
    page.userSetText(1092, "10.1.2.3");
    EXPECT_EQ(page.setups()[0].local, (IpAddress{192, 168, 0, 10}));
    EXPECT_EQ(page.setups()[0].dns1, (IpAddress{10, 1, 2, 3}));
    page.userClick(1085);  // automatic again: the DNS choice comes back, fixed stays checked
    EXPECT_EQ(state(), "x..x -ee");
    EXPECT_EQ(page.setups()[0].local, IpAddress{});
    page.userClick(1094);
    EXPECT_EQ(state(), "x.x. -e-");
    EXPECT_TRUE(page.isModified());
}

TEST_F(SetupPages, DialupAndFtpChoicesSurviveAStore) {
    storeSetups(SetupList<CDialupSetup>{{"D", "", 0, "", "", "", {}, {}}});
    storeSetups(SetupList<CFtpSendSetup>{{"F", "", "", "", "", 0}});
    {
        Shown<CDialupPropPage> dialup(*this, context);
        dialup.page.userClick(1031);
        dialup.page.userClick(1031);  // plain buttons: a second click keeps the state
        EXPECT_TRUE(dialup.page.control(1031).checked());
        EXPECT_FALSE(dialup.page.control(1029).checked());
        dialup.page.userSetText(1139, "");
        EXPECT_TRUE(dialup.sheet.userClick(IDOK));
        Shown<CFtpSendPropPage> ftp(*this, context);
        ftp.page.userClick(1165);
        EXPECT_TRUE(ftp.page.control(1165).checked());
        EXPECT_TRUE(ftp.sheet.userClick(IDOK));
    }
    // The pages are gone by now, so these values can only come from the profile that the two OK
    // clicks wrote.
    SetupList<CDialupSetup> dialups;
    SetupList<CFtpSendSetup> ftps;
    loadKind(dialups, profile);
    loadKind(ftps, profile);
    EXPECT_EQ(dialups[0].dialMode, 1);
    EXPECT_EQ(dialups[0].dns1, IpAddress{});
    EXPECT_EQ(ftps[0].overwriteGuard, 1);
}

TEST_F(SetupPages, CancelStoresNothingAndAFailedStoreKeepsTheSheetOpen) {
    {
        Shown<CAddressPropPage> shown(*this, context);
        answerName("A");
        shown.page.userClick(1125);
        EXPECT_TRUE(shown.sheet.userClick(IDCANCEL));
    }
    SetupList<CAddressSetup> list;
    // Missing shows that Cancel wrote no list at all, not even an empty one.
    EXPECT_EQ(loadKind(list, profile).status, LoadStatus::Missing);

    std::filesystem::create_directories(home / "config/vexlo");
    // A key file with unusable content makes the store fail, which must give message 200 and leave
    // the sheet open with its edits.
    std::ofstream(home / "config/vexlo/seal.key") << "broken";
    Shown<CAddressPropPage> shown(*this, context);
    answerName("A");
    shown.page.userClick(1125);
    shown.sheet.userClick(IDOK);
    EXPECT_FALSE(shown.sheet.ended());
    EXPECT_EQ(messageIds(), std::vector<unsigned>{200});
}

}  // namespace
}  // namespace pinovasetting
