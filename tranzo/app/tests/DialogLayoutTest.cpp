// Tranzo's dialogs drawn by Qt (offscreen) in every language: no caption is cut off by its
// control's box. With PINOVA_SHOT_DIR set, the dialogs of a download and of the settings are
// written there in English, German and Japanese, filled as a user sees them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <filesystem>
#include <map>

#include "camlink/fake/FakeCamLink.h"
#include "picdec/QtReader.h"
#include "platform/testing/TestFiles.h"
#include "tranzo/ui/BackgroundDlg.h"
#include "tranzo/ui/DownloadDisplay.h"
#include "tranzo/ui/OptionDlg.h"
#include "ui/model/testing/FakeDesktop.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/tests/ScreenFit.h"
#include "ui/qt/tests/TestApplication.h"

namespace tranzo {
namespace {

// The text a control shows, without its mnemonic marks.
QString shown(QString text) { return text.remove('&'); }

QString clippedText(QWidget* widget);

// `widget`'s caption when it does not fit its box, with the room it has; empty when it fits.
std::string clipped(QWidget* widget) {
    // The sizes are added only to a caption that failed, so a caller can compare the result with
    // "" and a failing test prints the text and the room it had.
    const QString text = clippedText(widget);
    if (text.isEmpty()) return {};
    const QFontMetrics metrics(widget->font());
    return text.toStdString() + " (in " + std::to_string(widget->width()) + "x" + std::to_string(widget->height()) +
           ", a line " + std::to_string(metrics.height()) + " high)";
}

// Returns the caption of `widget` if it needs more room than the widget has, otherwise an empty
// string. The widget is tried as label, group box and button in turn; one with no text, or of
// another kind, falls through to the empty result and so counts as fitting.
QString clippedText(QWidget* widget) {
    const QFontMetrics metrics(widget->font());
    if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
        const QString text = shown(label->text());
        if (!label->wordWrap()) return metrics.horizontalAdvance(text) <= label->width() ? QString() : text;
        // The lines the label breaks the text into, each as tall as the font.
        const QRect needed = metrics.boundingRect(QRect(0, 0, label->width(), 10000),
                                                  Qt::TextWordWrap | int(label->alignment()), text);
        // Turns the measured height into whole lines, then back into pixels without the leading
        // after the last line. With a line spacing of 17 and a leading of 2, a height of 32 gives
        // (32 + 2) / 17 = 2 lines, which need 2 * 17 - 2 = 32 pixels. The lower bound keeps at
        // least one line.
        const int lines = std::max(1, (needed.height() + metrics.leading()) / metrics.lineSpacing());
        const int height = lines * metrics.lineSpacing() - metrics.leading();
        // The width still matters for wrapped text: a single word wider than the label cannot be
        // broken at a space and sticks out sideways.
        return needed.width() <= label->width() && height <= label->height() ? QString() : text;
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget); group && !group->title().isEmpty()) {
        // Besides the title's own width, 12 pixels are reserved. A title 90 pixels wide therefore
        // needs a box at least 102 wide.
        return metrics.horizontalAdvance(shown(group->title())) + 12 <= group->width() ? QString() : group->title();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->text().isEmpty()) {
        // Check boxes and radio buttons need room for their mark, push buttons for their frame.
        const int needed = button->isCheckable() ? button->sizeHint().width()
                                                 : metrics.horizontalAdvance(shown(button->text())) + 8;
        return needed <= button->width() ? QString() : button->text();
    }
    return {};
}

// Each test builds widgets, and Qt requires an application object before the first one, so it is
// set up here and not in the tests.
class DialogLayout : public ::testing::Test {
protected:
    void SetUp() override {
        ui::qt::test::testApplication("tranzo_window_tests");
        picdec::useQtReader();
    }
};

TEST_F(DialogLayout, EveryCaptionFitsInEveryLanguage) {
    const platform::ResourceBundle& bundle = platform::programResourceBundle();
    // Guards the loop below, which would pass without checking anything if the bundle held no
    // languages.
    ASSERT_GE(bundle.languageTags.size(), 10u);
    for (std::string_view language : bundle.languageTags) {
        const platform::Resources resources(bundle, language);
        ui::testing::FakeDesktop desktop;
        const ui::qt::Images images(&resources);
        for (unsigned id : {111u, 119u, 121u, 125u, 126u, 212u}) {
            SCOPED_TRACE(testing::Message() << std::string(language) << " dialog " << id);
            const platform::DialogTemplate* resource = resources.dialog(id);
            // Ends the test instead of merely noting a failure, because the template is
            // dereferenced in the next statement.
            ASSERT_NE(resource, nullptr);
            ui::Dialog dialog(*resource, desktop.desktop());
            // The widget is attached to the dialog before initialize() runs; the other tests here
            // keep the same order.
            ui::qt::DialogWidget widget(dialog, images);
            dialog.initialize();
            widget.show();
            EXPECT_TRUE(ui::qt::test::fitsSmallScreens(widget));
            for (const auto& control : dialog.controls()) {
                // Controls without an id of their own cannot be looked up one by one. The two
                // sweeps after this loop find labels and group boxes by widget type, so captions
                // of those kinds are checked even when unnamed.
                QWidget* w = control->id() == platform::unnamedControl ? nullptr : widget.widgetFor(control->id());
                if (!w) continue;
                EXPECT_EQ(clipped(w), "") << "control " << control->id();
            }
            for (QLabel* label : widget.findChildren<QLabel*>()) EXPECT_EQ(clipped(label), "");
            for (QGroupBox* group : widget.findChildren<QGroupBox*>()) EXPECT_EQ(clipped(group), "");
        }
    }
}

// Every control a user reaches has a name for assistive technologies and its true role.
TEST_F(DialogLayout, EveryControlIsNamedForAssistiveTechnologies) {
    // Uses the program's own resources in a single language, unlike the caption test, since roles
    // do not depend on the wording.
    const platform::Resources& resources = platform::Resources::forProgram();
    ui::testing::FakeDesktop desktop;
    const ui::qt::Images images(&resources);
    for (unsigned id : {111u, 119u, 121u, 125u, 126u, 212u}) {
        ui::Dialog dialog(*resources.dialog(id), desktop.desktop());
        ui::qt::DialogWidget widget(dialog, images);
        dialog.initialize();
        widget.show();
        for (const auto& control : dialog.controls()) {
            if (control->id() == platform::unnamedControl) continue;
            QWidget* w = widget.widgetFor(control->id());
            // A missing widget gives a null interface as well, so the one assertion below covers
            // both a control without a widget and a widget without an accessible interface.
            QAccessibleInterface* a = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
            ASSERT_NE(a, nullptr);
            SCOPED_TRACE(testing::Message() << "dialog " << id << " control " << control->id());
            using K = platform::ControlKind;
            // Maps the kind in the dialog template to the role expected from Qt. Both push button
            // kinds share one role. A kind that is not listed skips the role check but still goes
            // on to the name check.
            const std::map<K, QAccessible::Role> roles = {
                {K::PushButton, QAccessible::PushButton},    {K::DefaultPushButton, QAccessible::PushButton},
                {K::AutoCheckBox, QAccessible::CheckBox},    {K::AutoRadioButton, QAccessible::RadioButton},
                {K::DropDownCombo, QAccessible::ComboBox},   {K::ListBox, QAccessible::List},
                {K::ProgressBar, QAccessible::ProgressBar},  {K::IpAddress, QAccessible::EditableText},
                {K::StaticText, QAccessible::StaticText},
            };
            if (const auto role = roles.find(control->kind()); role != roles.end()) {
                EXPECT_EQ(a->role(), role->second);
            }
            // Pictures are exempt: they may have no name, while a control of any other kind must
            // have one.
            if (control->kind() != K::Picture) {
                EXPECT_FALSE(a->text(QAccessible::Name).isEmpty());
            }
        }
    }
}

// The preview looks like the window will: no key colour, the skin drawn over the backdrop.
TEST_F(DialogLayout, ThePreviewShowsEachSkinWithoutItsKeyColour) {
    const platform::Resources& resources = platform::Resources::forProgram();
    ui::testing::FakeDesktop desktop;
    const ui::qt::Images images(&resources);
    const std::string program = std::filesystem::path(TRANZO_SKINS).parent_path().string();
    const std::vector<SkinEntry> skins = findSkins(program, 24);
    // Besides fixing the number of skins, this keeps the loop from passing on an empty list.
    ASSERT_EQ(skins.size(), 2u);
    for (std::size_t i = 0; i < skins.size(); ++i) {
        SCOPED_TRACE(skins[i].name);
        // The dialog opens with this skin's definition as the current one, so the preview shows it
        // without any simulated choice.
        BackgroundDlg dialog(*resources.dialog(BackgroundDlg::kTemplate), desktop.desktop(), skins, skins[i].definition);
        ui::qt::DialogWidget widget(dialog, images);
        dialog.initialize();
        widget.show();
        const QImage preview = widget.widgetFor(BackgroundDlg::kPreview)->grab().toImage();
        int magenta = 0, skin = 0;
        for (int y = 0; y < preview.height(); ++y)
            for (int x = 0; x < preview.width(); ++x) {
                // pixel() returns alpha in the top byte. Masking it off lets an opaque magenta,
                // 0xFFFF00FF, compare equal to 0xFF00FF.
                const QRgb pixel = preview.pixel(x, y) & 0xFFFFFF;
                magenta += pixel == 0xFF00FF;
                // Counts whatever differs from the plain desktop colour, so a preview showing
                // nothing but backdrop leaves this at zero.
                skin += pixel != BackgroundDlg::kDesktopColour;
            }
        EXPECT_EQ(magenta, 0);
        // More than an eighth of the area must differ from the backdrop. For a preview of 160 by
        // 120 pixels, that is more than 2400 of 19200.
        EXPECT_GT(skin, preview.width() * preview.height() / 8);  // the skin is drawn
    }
}

// Satisfies the progress dialog's need for an event pump without running any events; the picture
// test calls processEvents() itself.
struct NoPump final : EventPump {
    void drain() override {}
};

// A picture of each dialog of a download and of the settings, as a user sees it.
TEST_F(DialogLayout, PicturesForAPersonToLookAt) {
    const char* folder = std::getenv("PINOVA_SHOT_DIR");
    // An empty variable counts as unset. The test is then reported as skipped, not passed, and
    // nothing is written.
    if (!folder || !*folder) GTEST_SKIP() << "PINOVA_SHOT_DIR not set";
    const platform::ResourceBundle& bundle = platform::programResourceBundle();
    const std::string program = std::filesystem::path(TRANZO_SKINS).parent_path().string();
    for (std::string_view language : {"en", "de", "ja"}) {
        const platform::Resources resources(bundle, language);
        ui::testing::FakeDesktop desktop;
        const ui::qt::Images images(&resources);
        const std::string out = std::string(folder) + "/" + std::string(language);
        std::filesystem::create_directories(out);
        // Shows a dialog, saves it as a picture under `name` and drops the widget again on return.
        // The dialog must not have been initialized yet, since that happens in here. Pending
        // events are processed before the grab, so that layout and painting have caught up.
        const auto keep = [&](ui::Dialog& dialog, const char* name) {
            ui::qt::DialogWidget widget(dialog, images);
            dialog.initialize();
            widget.show();
            QApplication::processEvents();
            widget.grab().save(QString::fromStdString(out + "/" + name + ".png"));
        };

        NoPump pump;
        // Does not go through `keep`, because show() and update() have to run between initialize()
        // and the grab. The picture then shows a download under way, at 5 of 12.
        ProgressDlg progress(*resources.dialog(ProgressDlg::kTemplate), desktop.desktop(), pump);
        ui::qt::DialogWidget progressWidget(progress, images);
        progress.initialize();
        progress.show();
        progress.update(5, 12);
        progressWidget.show();
        QApplication::processEvents();
        progressWidget.grab().save(QString::fromStdString(out + "/progress.png"));

        // This dialog and the next have no class of their own here; the plain ui::Dialog shows
        // them straight from their templates.
        ui::Dialog connecting(*resources.dialog(125), desktop.desktop());
        keep(connecting, "connecting");
        ui::Dialog notice(*resources.dialog(212), desktop.desktop());
        keep(notice, "notice");

        // Sample values that exist only in memory, chosen so that the options dialog appears
        // filled in. The save folder is also the first entry of the history.
        StoredSettings settings;
        settings.save.saveFolder = "/home/anna/Pictures/Pinova";
        settings.save.autoSave = 1;
        settings.save.autoCreate = 1;
        settings.save.autoCreateType = 1;
        settings.save.duplicateRead = 1;
        settings.save.ipAddress = 0xC0A80114u;
        settings.saveHistory = {"/home/anna/Pictures/Pinova", "/media/anna/BACKUP"};
        settings.appLink.linkPath = "/usr/lib/tranzo/pview";
        settings.appLink.startAfterSave = 1;
        camlink::fake::FakeCamLink camera;
        OptionDlg options(*resources.dialog(OptionDlg::kTemplate), desktop.desktop(), resources, camera, settings);
        keep(options, "options");

        // The current skin is given by the path of its definition file, built from the same
        // program folder that findSkins() searches.
        BackgroundDlg background(*resources.dialog(BackgroundDlg::kTemplate), desktop.desktop(), findSkins(program, 24),
                                 program + "/Skins/Capsule.ini");
        keep(background, "background");
    }
}

}  // namespace
}  // namespace tranzo
