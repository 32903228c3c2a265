// Files dropped onto the dialog.  The URI decoding on its own, then the
// drop targets of the real dialog, given the data a drop delivers (a URI
// list, or text) as GTK would hand it to them.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/dataobj.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dialog/file_drop_target.h"
#include "tests/gui/gui_test_support.h"
#include "tests/named_case.h"

using namespace plaitwork_test;
using P = Plaitwork;

namespace {

struct UriCase : NamedCase<UriCase> {
    UriCase(const char* caseName, std::string droppedText, std::string localPath)
        : text(std::move(droppedText)), path(std::move(localPath))
    {
        name = caseName;
    }
    std::string text;
    std::string path;  // empty: no local file
};

class DroppedTextTest : public ::testing::TestWithParam<UriCase> {};

TEST_P(DroppedTextTest, GivesTheLocalPathOrNothing)
{
    EXPECT_EQ(LocalPathFromDroppedText(GetParam().text), GetParam().path);
}

const UriCase kUriCases[] = {
    {"PlainFileUri", "file:///home/ann/names.txt", "/home/ann/names.txt"},
    {"EscapedBlankAndPercent", "file:///tmp/two%20words%25.txt", "/tmp/two words%.txt"},
    {"EscapedUtf8", "file:///tmp/caf%C3%A9.txt", "/tmp/caf\xC3\xA9.txt"},
    {"LowerCaseHex", "file:///tmp/a%2fb", "/tmp/a/b"},
    {"Localhost", "file://localhost/etc/hosts", "/etc/hosts"},
    {"LocalhostAnyCase", "FILE://LocalHost/etc/hosts", "/etc/hosts"},
    {"SingleSlashForm", "file:/etc/hosts", "/etc/hosts"},
    {"UriListTakesTheFirst", "file:///a.txt\r\nfile:///b.txt\r\n", "/a.txt"},
    {"UriListSkipsComments", "# dragged\r\nfile:///a.txt\r\n", "/a.txt"},
    {"SurroundingBlanks", "  file:///a.txt \n", "/a.txt"},
    {"OtherHost", "file://server/share/a.txt", ""},
    {"LocalhostPrefixIsAnotherHost", "file://localhostx/a.txt", ""},
    {"OtherScheme", "https://example.org/a.txt", ""},
    {"PlainText", "Couldn't open the left file.", ""},
    {"RelativeName", "names.txt", ""},
    {"NoPath", "file://", ""},
    {"RelativeAfterScheme", "file:names.txt", ""},
    {"TruncatedEscape", "file:///tmp/a%2", ""},
    {"BadHexEscape", "file:///tmp/a%zz", ""},
    {"EscapedNul", "file:///tmp/a%00b", ""},
    {"Empty", "", ""},
    {"OnlyComments", "# nothing\r\n", ""},
};

INSTANTIATE_TEST_SUITE_P(Table, DroppedTextTest, ::testing::ValuesIn(kUriCases), CaseName<UriCase>);

// This machine's own name is this machine, with or without its domain.
TEST(DroppedTextHostTest, ThisMachinesNameIsLocal)
{
    char name[256] = {};
    ASSERT_EQ(::gethostname(name, sizeof name - 1), 0);
    const std::string host(name);
    EXPECT_EQ(LocalPathFromDroppedText("file://" + host + "/tmp/a.txt"), "/tmp/a.txt");
    const std::string shortName = host.substr(0, host.find('.'));
    EXPECT_EQ(LocalPathFromDroppedText("file://" + shortName + "/tmp/a.txt"), "/tmp/a.txt");
    EXPECT_EQ(LocalPathFromDroppedText("file://" + host + "x/tmp/a.txt"), "");
}

// The dialog's drop targets.
class FileDropTest : public ::testing::Test {
protected:
    void SetUp() override { m_dialog = CreateMainDialog(); }
    void TearDown() override { EXPECT_TRUE(DestroyAndWait(m_dialog)); }

    // Drops data of the given format onto window, as GTK delivers it to
    // the window's drop target.  For a text drop onto a text field, GTK's
    // entry then inserts the text by itself; that is done here too.
    wxDragResult Drop(wxWindow* window, const wxDataFormat& format, const std::string& bytes)
    {
        FileDropTarget* target = dynamic_cast<FileDropTarget*>(window->GetDropTarget());
        if (!target) {
            ADD_FAILURE() << "no file drop target on window " << window->GetId();
            return wxDragError;
        }
        wxDataObject* data = target->GetDataObject();
        EXPECT_TRUE(data->SetData(format, bytes.size() + 1, bytes.c_str()));
        const wxDragResult result = target->TakeReceivedData(wxDragCopy);
        wxTextCtrl* entry = dynamic_cast<wxTextCtrl*>(window);
        if (entry && format == wxDataFormat(wxDF_UNICODETEXT))
            entry->WriteText(wxString::FromUTF8(bytes.c_str()));
        PumpEvents();
        return result;
    }
    wxDragResult DropUris(wxWindow* window, const std::string& uriList)
    {
        return Drop(window, wxDataFormat(wxDF_FILENAME), uriList);
    }
    wxDragResult DropText(wxWindow* window, const std::string& text)
    {
        return Drop(window, wxDataFormat(wxDF_UNICODETEXT), text);
    }

    wxString Value(int id) { return FindControl<wxTextCtrl>(m_dialog, id)->GetValue(); }
    bool ReadsFile(int fileRadio)
    {
        return FindControl<wxRadioButton>(m_dialog, fileRadio)->GetValue();
    }

    // Every window of a side's group, from its box to its last control.
    std::vector<wxWindow*> GroupWindows(bool left)
    {
        std::vector<wxWindow*> windows;
        int boxes = 0;
        for (wxWindow* child : m_dialog->GetChildren()) {
            if (dynamic_cast<wxStaticBox*>(child))
                ++boxes;
            if (boxes == (left ? 1 : 2))
                windows.push_back(child);
            if (child->GetId() == (left ? P::ID_LEFT_SKIP_TEXT : P::ID_RIGHT_SKIP_TEXT))
                break;
        }
        return windows;
    }

    Plaitwork* m_dialog = nullptr;
};

struct SideIds {
    const char* name;
    int filename, fileRadio, headerFooterRadio, browse, headerText;
    int otherFilename, otherFileRadio;
};
const SideIds kSides[] = {
    {"left", P::ID_LEFT_FILENAME_TEXT, P::ID_LEFT_FILE_RADIO, P::ID_LEFT_HEADER_FOOTER_RADIO,
     P::ID_LEFT_BROWSE_BUTTON, P::ID_LEFT_HEADER_TEXT, P::ID_RIGHT_FILENAME_TEXT,
     P::ID_RIGHT_FILE_RADIO},
    {"right", P::ID_RIGHT_FILENAME_TEXT, P::ID_RIGHT_FILE_RADIO, P::ID_RIGHT_HEADER_FOOTER_RADIO,
     P::ID_RIGHT_BROWSE_BUTTON, P::ID_RIGHT_HEADER_TEXT, P::ID_LEFT_FILENAME_TEXT,
     P::ID_LEFT_FILE_RADIO},
};

// A file dropped anywhere on a side's group (box, labels, fields, buttons)
// goes into that side's file name and switches the side to "Get Lines From
// File", as its radio button does; the other side stays as it was.
TEST_F(FileDropTest, AFileDroppedOnAnyPartOfASideReadsThatFile)
{
    for (const SideIds& side : kSides) {
        const std::vector<wxWindow*> windows = GroupWindows(side.name[0] == 'l');
        ASSERT_GE(windows.size(), 19u);
        for (wxWindow* window : windows) {
            SCOPED_TRACE(::testing::Message() << side.name << " window " << window->GetId() << " "
                                              << window->GetLabel().utf8_string());
            for (const SideIds& each : kSides) {
                ASSERT_TRUE(SelectRadio(m_dialog, each.headerFooterRadio));
                FindControl<wxTextCtrl>(m_dialog, each.filename)->ChangeValue("");
            }
            FindControl<wxTextCtrl>(m_dialog, side.filename)->ChangeValue("old.txt");
            EXPECT_EQ(DropUris(window, "file:///tmp/my%20names.txt\r\n"), wxDragCopy);
            EXPECT_EQ(Value(side.filename), "/tmp/my names.txt");
            EXPECT_TRUE(ReadsFile(side.fileRadio));
            // The mode operation ran: the file controls are enabled.
            EXPECT_TRUE(m_dialog->FindWindow(side.browse)->IsEnabled());
            EXPECT_FALSE(m_dialog->FindWindow(side.headerText)->IsEnabled());
            EXPECT_EQ(Value(side.otherFilename), "");
            EXPECT_FALSE(ReadsFile(side.otherFileRadio));
        }
    }
}

// Drops that offer text instead of a URI list, onto the file name field
// itself, where GTK's entry would insert the text: a file URI gives the
// path and nothing of the URI stays in the field; other text changes
// nothing at all.
TEST_F(FileDropTest, TextDropsGiveAPathOrChangeNothing)
{
    struct Case {
        const char* name;
        std::string text;
        const char* expected;  // the file name afterwards
        bool switches;         // the side switched to "Get Lines From File"
    };
    const Case cases[] = {
        {"file URI", "file:///home/ann/caf%C3%A9%20list.txt", "/home/ann/caf\xC3\xA9 list.txt",
         true},
        {"URI list as text", "file:///a.txt\r\nfile:///b.txt\r\n", "/a.txt", true},
        {"plain words", "hello", "kept.txt", false},
        {"web address", "https://example.org/names.txt", "kept.txt", false},
        {"remote file", "file://server/names.txt", "kept.txt", false},
    };
    for (const SideIds& side : kSides) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << side.name << ", " << c.name);
            ASSERT_TRUE(SelectRadio(m_dialog, side.headerFooterRadio));
            wxTextCtrl* field = FindControl<wxTextCtrl>(m_dialog, side.filename);
            field->ChangeValue("kept.txt");
            EXPECT_EQ(DropText(field, c.text), c.switches ? wxDragCopy : wxDragNone);
            EXPECT_EQ(field->GetValue().utf8_string(), c.expected);
            EXPECT_EQ(ReadsFile(side.fileRadio), c.switches);
        }
    }
}

// Several files: the first is taken, the rest ignored.  A list with no
// local file changes nothing.
TEST_F(FileDropTest, SeveralFilesGiveTheFirstAndForeignListsNothing)
{
    wxWindow* box = GroupWindows(true).front();
    EXPECT_EQ(DropUris(box, "file:///first.txt\r\nfile:///second.txt\r\nfile:///third.txt\r\n"),
              wxDragCopy);
    EXPECT_EQ(Value(P::ID_LEFT_FILENAME_TEXT), "/first.txt");

    ASSERT_TRUE(SelectRadio(m_dialog, P::ID_LEFT_HEADER_FOOTER_RADIO));
    EXPECT_EQ(DropUris(box, "https://example.org/a.txt\r\n"), wxDragNone);
    // A file on another machine is no local file, though its path may be.
    EXPECT_EQ(DropUris(box, "file://otherhost/tmp/names.txt\r\n"), wxDragNone);
    EXPECT_EQ(Value(P::ID_LEFT_FILENAME_TEXT), "/first.txt");
    EXPECT_FALSE(ReadsFile(P::ID_LEFT_FILE_RADIO));
}

// The output field takes a dropped file as the output name, whichever way
// it is offered, and ignores text that names no file.
TEST_F(FileDropTest, AFileDroppedOnTheOutputFieldBecomesTheOutputName)
{
    wxTextCtrl* output = FindControl<wxTextCtrl>(m_dialog, P::ID_OUTPUT_FILE_TEXT);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(DropUris(output, "file:///tmp/out%231.txt\r\nfile:///tmp/b\r\n"), wxDragCopy);
    EXPECT_EQ(output->GetValue(), "/tmp/out#1.txt");
    EXPECT_EQ(DropText(output, "file:///tmp/merged.txt"), wxDragCopy);
    EXPECT_EQ(output->GetValue(), "/tmp/merged.txt");
    EXPECT_EQ(DropText(output, "not a file"), wxDragNone);
    EXPECT_EQ(output->GetValue(), "/tmp/merged.txt");
    // The sides are not touched.
    EXPECT_FALSE(ReadsFile(P::ID_LEFT_FILE_RADIO));
    EXPECT_FALSE(ReadsFile(P::ID_RIGHT_FILE_RADIO));
}

}  // namespace
