/*
 * Works the folder picker through a fake desktop as a user would and checks its tree, path field
 * and drive list. The folders are real ones in a scratch folder, while a mount table written by
 * the fixture decides which drives are offered. Tree contents are compared as text lines holding
 * depth, open or closed state and name, so one comparison of vectors covers order, nesting and
 * state together. SetUp has to write the table before open builds a dialog on it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/testing/TestFiles.h"
#include "pinftpd/ui/FolderDlg.h"
#include "pinftpd/ui/ServerIds.h"
#include "platform/resources/Resources.h"
#include "ui/model/testing/FakeDesktop.h"

namespace pinftpd {
namespace {

namespace fs = std::filesystem;
using platform::testing::ScratchFolder;
using ui::testing::FakeDesktop;

std::vector<std::string> texts(const ui::Control& list) {
    std::vector<std::string> out;
    for (const ui::ListItem& item : list.items()) out.push_back(item.text);
    return out;
}

// A tree line: the depth in two digits, 'o' or 'c', the name.
std::string treeLine(std::size_t depth, char state, const std::string& name) {
    // Depth 3, state 'c' and the name "trip" give "03ctrip". Two digits cover depths up to 99.
    return std::to_string(depth / 10) + std::to_string(depth % 10) + state + name;
}

// The tree lines a path gives, from "/" down: "00o/", "01o<first folder>", ...
std::vector<std::string> pathLines(const std::string& path) {
    // The number of lines so far is the depth of the next one: "/a/b" gives "00o/", "01oa" and
    // "02ob". relative_path drops the leading slash, which would otherwise count as a part of its
    // own.
    std::vector<std::string> lines{"00o/"};
    for (const fs::path& part : fs::path(path).relative_path())
        lines.push_back(treeLine(lines.size(), 'o', part.string()));
    return lines;
}

std::string currentDirectory() {
    char buffer[1024];
    return ::getcwd(buffer, sizeof buffer);
}

// The picker on a mount table of the test's own: the root, a card and a card that is gone.
class FolderDlgTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    const platform::Resources& resources = platform::Resources::forProgram();
    FakeDesktop fake;
    // Of these three only mountinfo gets written. With sys and by-label missing, a drive has no
    // sysfs attributes or label to go by, and its name comes from the last part of its mount
    // point.
    DriveSources sources{folder / "mountinfo", folder / "sys", folder / "by-label"};
    std::unique_ptr<CFolderDlg> dialog;

    void SetUp() override {
        for (const char* name : {"photos/2024/trip", "photos/2024/Beach", "photos/2024/city", "card/DCIM"})
            fs::create_directories(folder / name);
        // A plain file among the folders; it must not turn up in the tree.
        platform::testing::writeText(folder / "photos/2024/notes.txt", "not a folder");
        const std::string card = "31 28 8:17 / " + (folder / "card") + " rw - vfat /dev/sdb1 rw\n";
        // This mount point is in the table but its folder is not created, which makes it the drive
        // that is not ready.
        const std::string gone = "32 28 8:33 / " + (folder / "gone") + " rw - vfat /dev/sdc1 rw\n";
        platform::testing::writeText(folder / "mountinfo", "28 1 8:1 / / rw - ext4 /dev/sda1 rw\n" + card + gone);
    }
    // May be called again within a test: the new dialog is built on the same fake desktop and then
    // replaces the old one, so recorded message boxes add up.
    void open(const std::string& path) {
        dialog = std::make_unique<CFolderDlg>(resources, fake, path, sources);
        dialog->initialize();
    }
    const ui::Control& c(int id) { return dialog->control(id); }
    std::string shown() { return c(ids::kFolderPath).text(); }
    // Finds a drive by its root instead of assuming a position in the list; -1 means the picker
    // does not offer it.
    int driveIndex(const std::string& root) {
        const auto& drives = dialog->drives().drives();
        const auto it = std::find_if(drives.begin(), drives.end(), [&](const Drive& d) { return d.root == root; });
        return it == drives.end() ? -1 : static_cast<int>(it - drives.begin());
    }
    // The match is on the whole line, so depth and state must be right as well as the name. -1
    // means there is no such line.
    int line(const std::string& text) {
        const auto all = texts(c(ids::kFolderTree));
        const auto it = std::find(all.begin(), all.end(), text);
        return it == all.end() ? -1 : static_cast<int>(it - all.begin());
    }
};

// The expected lines come from the real root directory of the machine that runs the test. A
// directory iterator promises no order, so both sides are sorted from the second line on; the
// root's own line stays out of the sort and must come first. The order of subfolders is the next
// test's business.
TEST_F(FolderDlgTest, TheRootShowsItselfOpenAndItsFoldersClosed) {
    open("/");
    std::vector<std::string> expected{"00o/"};
    // is_directory follows symbolic links, so a link to a folder at the root is expected in the
    // tree as well.
    for (const fs::directory_entry& entry : fs::directory_iterator("/"))
        if (entry.is_directory()) expected.push_back("01c" + entry.path().filename().string());
    std::vector<std::string> shownLines = texts(c(ids::kFolderTree));
    std::sort(expected.begin() + 1, expected.end());
    std::sort(shownLines.begin() + 1, shownLines.end());
    EXPECT_EQ(shownLines, expected);
    EXPECT_EQ(c(ids::kFolderTree).selection(), 0);
    EXPECT_EQ(shown(), "/");
    const ui::ListItem& root = c(ids::kFolderTree).items()[0];
    EXPECT_EQ(root.display, "/");
    EXPECT_EQ(root.image.cell, 1);  // open folder
    EXPECT_EQ(root.image.id, ids::kFolderBitmap);
    // Ten units of indent for each level; this line is at depth 1.
    EXPECT_EQ(c(ids::kFolderTree).items()[1].indent, 10);
    EXPECT_EQ(c(ids::kFolderTree).items()[1].image.cell, 0);  // closed folder
    EXPECT_EQ(c(ids::kDriveList).selection(), driveIndex("/"));
}

TEST_F(FolderDlgTest, ADeepPathShowsEveryFolderOnItAndTheSubfoldersSortedByName) {
    const std::string path = folder / "photos/2024";
    open(path + "/");  // a trailing slash shows the same
    std::vector<std::string> expected = pathLines(path);
    // One number serves three purposes: the count of open lines, the depth of the subfolders and
    // the index of the first of them. For a path of four folders the open lines are 0 to 4, so
    // depth is 5, "2024" is selected at index 4 and "Beach" follows at index 5.
    const int depth = static_cast<int>(expected.size());
    for (const char* name : {"Beach", "city", "trip"}) expected.push_back(treeLine(depth, 'c', name));
    EXPECT_EQ(texts(c(ids::kFolderTree)), expected);
    EXPECT_EQ(c(ids::kFolderTree).selection(), depth - 1);
    EXPECT_EQ(c(ids::kFolderTree).selectedItem()->display, "2024");
    EXPECT_EQ(c(ids::kFolderTree).items().back().indent, 10 * depth);
    EXPECT_EQ(shown(), path);
    EXPECT_EQ(dialog->tree().pathOf(depth), path + "/Beach");
}

TEST_F(FolderDlgTest, OpeningAFolderShowsItAndAnAncestorCutsThePathBack) {
    const std::string path = folder / "photos/2024";
    open(path);
    const std::size_t depth = pathLines(path).size();
    // A subfolder, by a double click.
    ASSERT_TRUE(dialog->userSelectItem(ids::kFolderTree, line(treeLine(depth, 'c', "trip"))));
    dialog->userDoubleClick(ids::kFolderTree);
    EXPECT_EQ(shown(), path + "/trip");
    // "trip" has no subfolders, so the open path is all that remains; its former neighbours
    // "Beach" and "city" are gone from the tree.
    EXPECT_EQ(texts(c(ids::kFolderTree)), pathLines(path + "/trip"));
    // An ancestor, by Enter in the tree, which does not end the dialog.
    ASSERT_TRUE(dialog->userSelectItem(ids::kFolderTree, line(treeLine(depth - 2, 'o', "photos"))));
    dialog->userEnter();
    EXPECT_FALSE(dialog->ended());
    EXPECT_EQ(shown(), folder / "photos");
    std::vector<std::string> expected = pathLines(folder / "photos");
    // With "photos" as the open folder, "2024" turns from an open line of the path into a closed
    // subfolder at the same depth.
    expected.push_back(treeLine(depth - 1, 'c', "2024"));
    EXPECT_EQ(texts(c(ids::kFolderTree)), expected);
    // The root.
    dialog->userSelectItem(ids::kFolderTree, 0);
    dialog->userDoubleClick(ids::kFolderTree);
    EXPECT_EQ(shown(), "/");
}

TEST_F(FolderDlgTest, AFolderThatCannotBeListedShowsOnlyItsPath) {
    const std::string path = folder / "photos/2024";
    open(path);
    // Removed after the picker has listed it: the line is still there to be chosen, but reading
    // the folder fails. The picker goes to it all the same and shows no subfolders.
    fs::remove(folder / "photos/2024/city");
    ASSERT_TRUE(dialog->userSelectItem(ids::kFolderTree, line(treeLine(pathLines(path).size(), 'c', "city"))));
    dialog->userDoubleClick(ids::kFolderTree);
    EXPECT_EQ(texts(c(ids::kFolderTree)), pathLines(path + "/city"));
    EXPECT_EQ(shown(), path + "/city");
}

TEST_F(FolderDlgTest, AMissingOrEmptyPathOpensOnTheCurrentDirectory) {
    for (const std::string& path : {std::string(), folder / "no/such/folder"}) {
        SCOPED_TRACE(path);
        // The first round passes an empty path, the second one that does not exist; both have to
        // end at the working directory of the test process.
        open(path);
        EXPECT_EQ(shown(), currentDirectory());
        EXPECT_EQ(texts(c(ids::kFolderTree)).front(), "00o/");
    }
}

TEST_F(FolderDlgTest, ChoosingADriveShowsItsRoot) {
    open(folder / "photos");
    // Selecting the entry is enough; a drive needs no double click, unlike a folder in the tree.
    dialog->userSelectItem(ids::kDriveList, driveIndex(folder / "card"));
    EXPECT_EQ(shown(), folder / "card");
    EXPECT_EQ(dialog->drives().currentIndex(), driveIndex(folder / "card"));
    EXPECT_EQ(c(ids::kFolderTree).selectedItem()->display, "card");
    EXPECT_EQ(c(ids::kFolderTree).items().back().display, "DCIM");
    EXPECT_TRUE(fake.messageBoxes.empty());
    // Enter in the drive list chooses again and keeps the dialog open.
    dialog->userFocus(ids::kDriveList);
    dialog->userEnter();
    EXPECT_FALSE(dialog->ended());
    const ui::ListItem& card = c(ids::kDriveList).items()[driveIndex(folder / "card")];
    EXPECT_EQ(card.text, "3" + (folder / "card") + " card");  // no sysfs here: a fixed drive
    EXPECT_EQ(card.display, (folder / "card") + " card");
    // The bitmap's cells are removable, fixed, remote and CD-ROM, counted from 0, so a fixed drive
    // has cell 1 although the digit in its text is 3.
    EXPECT_EQ(card.image.cell, 1);
}

TEST_F(FolderDlgTest, ADriveThatIsNotReadyKeepsThePreviousDriveAndPath) {
    open(folder / "card/DCIM");
    const int card = driveIndex(folder / "card");
    EXPECT_EQ(c(ids::kDriveList).selection(), card);
    // The list selection has already moved when the drive turns out not to be ready, so the picker
    // has to put it back on the card as well as keep the path.
    dialog->userSelectItem(ids::kDriveList, driveIndex(folder / "gone"));
    ASSERT_EQ(fake.messageBoxes.size(), 1u);
    EXPECT_EQ(fake.messageBoxes[0].text, "Drive not ready.");
    EXPECT_EQ(fake.messageBoxes[0].caption, "Pinova Server");
    EXPECT_EQ(fake.messageBoxes[0].icon, ui::MessageIcon::Error);
    EXPECT_EQ(c(ids::kDriveList).selection(), card);
    EXPECT_EQ(shown(), folder / "card/DCIM");

    // When the path went away meanwhile, the system drive is taken.
    fs::remove_all(folder / "card");
    // Now neither the chosen drive nor the earlier path exists. The message appears a second time,
    // and then both the drive list and the tree fall back to "/".
    dialog->userSelectItem(ids::kDriveList, driveIndex(folder / "gone"));
    EXPECT_EQ(fake.messageBoxes.size(), 2u);
    EXPECT_EQ(c(ids::kDriveList).selection(), driveIndex("/"));
    EXPECT_EQ(shown(), "/");
    EXPECT_EQ(c(ids::kFolderTree).selection(), 0);
}

TEST_F(FolderDlgTest, ATypedCharacterMovesOverTheLaterFoldersStartingWithIt) {
    for (const char* name : {"apple", "Avocado", "apricot", "banana"})
        fs::create_directories(folder / ("fruit/" + std::string(name)));
    open(folder / "fruit");
    const ui::Control& tree = c(ids::kFolderTree);
    // The search starts below the selected "fruit" and ignores case. It does not stop at the first
    // match.
    dialog->userCharacter(ids::kFolderTree, "a");
    EXPECT_EQ(tree.selectedItem()->display, "Avocado");  // apple, apricot, Avocado: the last of them
    // Only "banana" lies below "Avocado", so nothing matches and the selection stays; the search
    // does not wrap round to "apple".
    dialog->userCharacter(ids::kFolderTree, "A");
    EXPECT_EQ(tree.selectedItem()->display, "Avocado");  // none after it
    dialog->userCharacter(ids::kFolderTree, "B");
    EXPECT_EQ(tree.selectedItem()->display, "banana");
    dialog->userCharacter(ids::kFolderTree, "z");
    EXPECT_EQ(tree.selectedItem()->display, "banana");
}

TEST_F(FolderDlgTest, OkAnswersTheTypedTextUncheckedAndCancelAnswersCancel) {
    open(folder / "photos");
    dialog->userSetText(ids::kFolderPath, "/no/such/place");
    dialog->userEnter();  // in the edit: the default button
    EXPECT_EQ(dialog->result(), ui::IDOK);
    // path() gives back the text of the field as it was typed, so a caller cannot take the
    // folder's existence for granted after OK.
    EXPECT_EQ(dialog->path(), "/no/such/place");

    // The first dialog has ended, so Cancel is tried on a new one.
    open(folder / "photos");
    dialog->userClick(ui::IDCANCEL);
    EXPECT_EQ(dialog->result(), ui::IDCANCEL);
}

}  // namespace
}  // namespace pinftpd
