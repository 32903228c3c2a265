// The application start-up and the main dialog as it is built: window,
// controls, layout, icon and closing.
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/control.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "app/plaitwork_app.h"
#include "tests/gui/gui_test_support.h"

using namespace plaitwork_test;
using P = Plaitwork;

namespace {

class MainDialogTest : public ::testing::Test {
protected:
    void SetUp() override { m_dialog = CreateMainDialog(); }
    void TearDown() override { EXPECT_TRUE(DestroyAndWait(m_dialog)); }

    Plaitwork* m_dialog = nullptr;
};

// The top-level windows that are not in before.
std::vector<wxWindow*> NewTopLevelWindows(const std::vector<wxWindow*>& before)
{
    std::vector<wxWindow*> added;
    for (wxWindow* window : wxTopLevelWindows) {
        bool known = false;
        for (wxWindow* old : before)
            known = known || old == window;
        if (!known)
            added.push_back(window);
    }
    return added;
}

TEST(AppStartTest, OnInitRegistersImageHandlersAndShowsTheDialogModeless)
{
    const wxBitmapType types[] = {wxBITMAP_TYPE_XPM, wxBITMAP_TYPE_PNG, wxBITMAP_TYPE_JPEG,
                                  wxBITMAP_TYPE_GIF, wxBITMAP_TYPE_ICO};
    // Take the handlers away so that OnInit has to register them.
    for (wxBitmapType type : types) {
        wxImageHandler* handler = wxImage::FindHandler(type);
        ASSERT_NE(handler, nullptr);
        wxImage::RemoveHandler(handler->GetName());
    }
    const std::vector<wxWindow*> before(wxTopLevelWindows.begin(), wxTopLevelWindows.end());

    PlaitworkApp* app = dynamic_cast<PlaitworkApp*>(wxTheApp);
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->OnInit());

    for (wxBitmapType type : types)
        EXPECT_NE(wxImage::FindHandler(type), nullptr) << "image type " << type;

    const std::vector<wxWindow*> added = NewTopLevelWindows(before);
    ASSERT_EQ(added.size(), 1u);
    Plaitwork* dialog = dynamic_cast<Plaitwork*>(added[0]);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetId(), P::ID_MAIN_DIALOG);
    EXPECT_EQ(dialog->GetTitle(), "Plaitwork");
    EXPECT_EQ(dialog->GetParent(), nullptr);
    // wxDialog adds keyboard traversal by itself.
    EXPECT_EQ(dialog->GetWindowStyleFlag() & ~wxTAB_TRAVERSAL, kMainDialogStyle);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_FALSE(dialog->IsModal());
    // Fitted to its contents: the 400 by 300 of the constructor is gone.
    EXPECT_EQ(dialog->GetSize(), dialog->GetSizer()->ComputeFittingWindowSize(dialog));

    EXPECT_TRUE(DestroyAndWait(dialog));
}

TEST(DialogClassTest, CanBeCreatedByNameWithoutAWindow)
{
    wxClassInfo* info = wxClassInfo::FindClass("Plaitwork");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsKindOf(wxCLASSINFO(wxDialog)));
    wxObject* object = info->CreateObject();
    Plaitwork* dialog = dynamic_cast<Plaitwork*>(object);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetHandle(), nullptr);
    EXPECT_EQ(dialog->GetHelpController(), nullptr);
    delete dialog;
}

TEST_F(MainDialogTest, IsAFixedSizeModelessDialogKeepingEventsToItself)
{
    EXPECT_EQ(m_dialog->GetTitle(), "Plaitwork");
    EXPECT_FALSE(m_dialog->HasFlag(wxRESIZE_BORDER));
    EXPECT_FALSE(m_dialog->HasFlag(wxMAXIMIZE_BOX));
    EXPECT_TRUE(m_dialog->HasFlag(wxCLOSE_BOX));
    EXPECT_TRUE(m_dialog->HasFlag(wxMINIMIZE_BOX));
    EXPECT_TRUE(m_dialog->HasExtraStyle(wxWS_EX_BLOCK_EVENTS));
    EXPECT_FALSE(m_dialog->IsModal());
}

TEST_F(MainDialogTest, IsFittedToItsContentsAndCentredOnTheScreen)
{
    const wxSize size = m_dialog->GetSize();
    EXPECT_EQ(size, m_dialog->GetSizer()->ComputeFittingWindowSize(m_dialog));
    EXPECT_NE(size, wxSize(400, 300));
    EXPECT_EQ(m_dialog->GetMinSize(), size);

    const wxRect area = wxDisplay(m_dialog).GetClientArea();
    const wxRect rect = m_dialog->GetRect();
    EXPECT_NEAR(rect.x - area.x, area.GetRight() - rect.GetRight(), 1);
    EXPECT_NEAR(rect.y - area.y, area.GetBottom() - rect.GetBottom(), 1);
}

// What a user meets going through the dialog, in the order Tab visits
// it (the children's order, which the keyboard tests follow key by key).
enum class Kind { Box, Label, Radio, Text, Check, Choice, Button };

struct SeenControl {
    Kind kind;
    const char* label;  // label, or first text of a text field or choice
    bool value;         // radio buttons and check boxes
    bool enabled;
    int width;  // text fields with a fixed width, else -1
};

std::vector<SeenControl> SideControlsSeen(bool left)
{
    return {
        {Kind::Box, left ? "Left" : "Right", false, true, -1},
        {Kind::Radio, "Header And Footer", true, true, -1},
        {Kind::Label, "Header", false, true, -1},
        {Kind::Text, "", false, true, 124},
        {Kind::Check, "Newline After", false, true, -1},
        {Kind::Label, "Footer", false, true, -1},
        {Kind::Text, "", false, true, 124},
        {Kind::Check, "Newline After", false, true, -1},
        {Kind::Radio, "Get Lines From File", false, true, -1},
        {Kind::Label, "Filename", false, true, -1},
        {Kind::Text, "", false, false, 124},
        {Kind::Button, "Browse", false, false, -1},
        {Kind::Label, "# of Header Lines to Skip", false, true, -1},
        {Kind::Text, "0", false, false, -1},
        {Kind::Label, "# of Lines to Include", false, true, -1},
        {Kind::Text, "1", false, false, -1},
        {Kind::Check, "Strip Newlines", false, false, -1},
        {Kind::Label, "# of Lines to Skip", false, true, -1},
        {Kind::Text, "0", false, false, -1},
        {Kind::Label, "Quote", false, true, -1},
        {Kind::Choice, "Not Quoted", false, false, -1},
    };
}

std::vector<SeenControl> AllControlsSeen()
{
    std::vector<SeenControl> rows = SideControlsSeen(true);
    const std::vector<SeenControl> right = SideControlsSeen(false);
    rows.insert(rows.end(), right.begin(), right.end());
    const std::vector<SeenControl> bottom = {
        {Kind::Label, "Output File", false, true, -1},
        {Kind::Text, "", false, true, -1},
        {Kind::Button, "Browse", false, true, -1},
        {Kind::Button, "Go!", false, true, -1},
        {Kind::Button, "Preview", false, true, -1},
        {Kind::Button, "Help", false, true, -1},
        // The output's texts, row by row.
        {Kind::Label, "Output Header", false, true, -1},
        {Kind::Text, "", false, true, 124},
        {Kind::Check, "Newline After", false, true, -1},
        {Kind::Label, "Text Between Rounds", false, true, -1},
        {Kind::Text, "", false, true, 124},
        {Kind::Label, "Output Footer", false, true, -1},
        {Kind::Text, "", false, true, 124},
        {Kind::Check, "Newline After", false, true, -1},
        {Kind::Label, "Number From", false, true, -1},
        {Kind::Text, "", false, true, 60},
        {Kind::Button, "Open Job...", false, true, -1},
        {Kind::Button, "Save Job...", false, true, -1},
        {Kind::Button, "Copy Command Line", false, true, -1},
        // Used only when both sides read files; Pad With, beside it, only
        // with it.
        {Kind::Check, "Pad The Shorter File", false, false, -1},
        {Kind::Label, "Pad With", false, true, -1},
        {Kind::Text, "", false, false, 80},
        // Under them, the separator, and at that row's end the line breaks.
        {Kind::Label, "Separator", false, true, -1},
        {Kind::Text, "", false, false, 80},
        {Kind::Choice, "No Separator", false, false, -1},
        {Kind::Label, "Line Breaks", false, true, -1},
        {Kind::Choice, "LF", false, true, -1},
    };
    rows.insert(rows.end(), bottom.begin(), bottom.end());
    return rows;
}

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Box:
        return "wxStaticBox";
    case Kind::Label:
        return "wxStaticText";
    case Kind::Radio:
        return "wxRadioButton";
    case Kind::Text:
        return "wxTextCtrl";
    case Kind::Check:
        return "wxCheckBox";
    case Kind::Choice:
        return "wxChoice";
    case Kind::Button:
        return "wxButton";
    }
    return "?";
}

TEST_F(MainDialogTest, ShowsEveryControlWithItsLabelAndFirstValueInTabOrder)
{
    const std::vector<SeenControl> rows = AllControlsSeen();
    const wxWindowList& children = m_dialog->GetChildren();
    ASSERT_EQ(children.size(), rows.size());

    size_t index = 0;
    for (wxWindow* child : children) {
        const SeenControl& row = rows[index++];
        SCOPED_TRACE(testing::Message() << "control " << index << ": " << KindName(row.kind)
                                        << " "
                                           " << row.label << "
                                           "");
        EXPECT_EQ(child->IsEnabled(), row.enabled);
        EXPECT_TRUE(child->IsShown());

        switch (row.kind) {
        case Kind::Box:
            ASSERT_NE(dynamic_cast<wxStaticBox*>(child), nullptr);
            EXPECT_EQ(wxControl::GetLabelText(child->GetLabel()), row.label);
            break;
        case Kind::Label:
            ASSERT_NE(dynamic_cast<wxStaticText*>(child), nullptr);
            EXPECT_EQ(wxControl::GetLabelText(child->GetLabel()), row.label);
            break;
        case Kind::Button:
            ASSERT_NE(dynamic_cast<wxButton*>(child), nullptr);
            EXPECT_EQ(wxControl::GetLabelText(child->GetLabel()), row.label);
            break;
        case Kind::Radio: {
            wxRadioButton* radio = dynamic_cast<wxRadioButton*>(child);
            ASSERT_NE(radio, nullptr);
            EXPECT_EQ(wxControl::GetLabelText(radio->GetLabel()), row.label);
            EXPECT_EQ(radio->GetValue(), row.value);
            break;
        }
        case Kind::Check: {
            wxCheckBox* check = dynamic_cast<wxCheckBox*>(child);
            ASSERT_NE(check, nullptr);
            EXPECT_EQ(wxControl::GetLabelText(check->GetLabel()), row.label);
            EXPECT_EQ(check->GetValue(), row.value);
            break;
        }
        case Kind::Choice: {
            wxChoice* choice = dynamic_cast<wxChoice*>(child);
            ASSERT_NE(choice, nullptr);
            EXPECT_EQ(choice->GetStringSelection(), row.label);
            break;
        }
        case Kind::Text: {
            wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(child);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->GetValue(), row.label);
            EXPECT_TRUE(text->IsSingleLine());
            EXPECT_TRUE(text->IsEditable());
            if (row.width > 0) {
                EXPECT_EQ(text->GetSize().x, row.width);
            }
            break;
        }
        }
    }
}

// Each side's radio buttons make a group of their own: choosing a mode on
// one side leaves the other side's mode alone.
TEST_F(MainDialogTest, EachSidesModesAreOneGroupOfTheirOwn)
{
    std::vector<wxRadioButton*> radios;
    for (wxWindow* child : m_dialog->GetChildren()) {
        if (auto* radio = dynamic_cast<wxRadioButton*>(child))
            radios.push_back(radio);
    }
    ASSERT_EQ(radios.size(), 4u);  // left: header/footer, file; right: the same
    ASSERT_TRUE(SelectRadio(m_dialog, radios[1]->GetId()));
    EXPECT_TRUE(radios[1]->GetValue());
    EXPECT_FALSE(radios[0]->GetValue());
    EXPECT_TRUE(radios[2]->GetValue()) << "the right side kept its mode";
    EXPECT_FALSE(radios[3]->GetValue());
}

// The frame of the group a control lies in, if any.
const wxStaticBox* GroupOf(wxWindow* dialog, const wxRect& rect)
{
    for (wxWindow* child : dialog->GetChildren()) {
        auto* box = dynamic_cast<wxStaticBox*>(child);
        if (box && box->GetRect().Contains(rect))
            return box;
    }
    return nullptr;
}

// Every control shows whole: at least its best size (a text field's width
// is the layout's to choose), inside the dialog and in its group's frame
// when it has one, and over no other control.
TEST_F(MainDialogTest, NothingIsClippedOrOverlapping)
{
    const wxRect client(wxPoint(0, 0), m_dialog->GetClientSize());
    std::vector<wxWindow*> controls;
    for (wxWindow* child : m_dialog->GetChildren()) {
        if (dynamic_cast<wxStaticBox*>(child) == nullptr)
            controls.push_back(child);
    }
    for (wxWindow* control : controls) {
        SCOPED_TRACE(wxControl::GetLabelText(control->GetLabel()).utf8_string() + " ("
                     + control->GetClassInfo()->GetClassName() + ")");
        const wxRect rect = control->GetRect();
        const wxSize best = control->GetBestSize();
        EXPECT_GE(rect.height, best.y);
        if (dynamic_cast<wxTextCtrl*>(control) == nullptr) {
            EXPECT_GE(rect.width, best.x);
        }
        EXPECT_TRUE(client.Contains(rect));
        for (wxWindow* other : controls) {
            if (other != control) {
                EXPECT_FALSE(rect.Intersects(other->GetRect()))
                    << "over " << wxControl::GetLabelText(other->GetLabel()).utf8_string();
            }
        }
    }
    // The side's controls lie in its frame; the output row below both.
    int inGroups = 0;
    for (wxWindow* control : controls)
        inGroups += GroupOf(m_dialog, control->GetRect()) != nullptr ? 1 : 0;
    EXPECT_EQ(inGroups, 2 * 20);
}

// The file name fields are narrower than most names: a name put there by
// Browse, a drop, a job or the remembered form shows its end, the file's
// own name, and the whole name as the field's tooltip.
TEST_F(MainDialogTest, AFileNameFieldShowsTheNamesEndAndTheWholeNameAsItsTooltip)
{
    const wxString name = "/home/me/exports/a folder with a long name/report-2026.txt";
    for (int id : {P::ID_LEFT_FILENAME_TEXT, P::ID_RIGHT_FILENAME_TEXT, P::ID_OUTPUT_FILE_TEXT}) {
        SCOPED_TRACE(id);
        auto* field = FindControl<wxTextCtrl>(m_dialog, id);
        ASSERT_NE(field, nullptr);
        field->SetValue(name);
        PumpEvents();
        EXPECT_EQ(field->GetInsertionPoint(), field->GetLastPosition());
        EXPECT_EQ(field->GetToolTipText(), name);
        field->SetValue(wxEmptyString);
        PumpEvents();
        EXPECT_EQ(field->GetToolTipText(), wxEmptyString);
    }
}

wxRect RectOf(wxWindow* dialog, int id)
{
    wxWindow* window = dialog->FindWindow(id);
    return window ? window->GetRect() : wxRect();
}

TEST_F(MainDialogTest, LaysOutTwoGroupsSideBySideAndAFullWidthBottomRow)
{
    wxStaticBox* boxes[2] = {nullptr, nullptr};
    int found = 0;
    for (wxWindow* child : m_dialog->GetChildren()) {
        if (wxStaticBox* box = dynamic_cast<wxStaticBox*>(child))
            boxes[found++ % 2] = box;
    }
    ASSERT_EQ(found, 2);
    const wxRect left = boxes[0]->GetRect();
    const wxRect right = boxes[1]->GetRect();
    EXPECT_EQ(left.y, right.y);
    EXPECT_LT(left.GetRight(), right.x);
    EXPECT_EQ(left.x, 5);

    const bool sides[] = {true, false};
    for (bool isLeft : sides) {
        SCOPED_TRACE(isLeft ? "left" : "right");
        const auto rect = [&](int leftId, int rightId) {
            return RectOf(m_dialog, isLeft ? leftId : rightId);
        };
        const wxRect box = isLeft ? left : right;
        const wxRect hfRadio =
            rect(P::ID_LEFT_HEADER_FOOTER_RADIO, P::ID_RIGHT_HEADER_FOOTER_RADIO);
        const wxRect fileRadio = rect(P::ID_LEFT_FILE_RADIO, P::ID_RIGHT_FILE_RADIO);
        const wxRect header =
            rect(P::ID_LEFT_HEADER_NEWLINE_CHECK, P::ID_RIGHT_HEADER_NEWLINE_CHECK);
        const wxRect footer =
            rect(P::ID_LEFT_FOOTER_NEWLINE_CHECK, P::ID_RIGHT_FOOTER_NEWLINE_CHECK);
        const wxRect headerSkip = rect(P::ID_LEFT_HEADER_SKIP_TEXT, P::ID_RIGHT_HEADER_SKIP_TEXT);
        const wxRect include = rect(P::ID_LEFT_INCLUDE_TEXT, P::ID_RIGHT_INCLUDE_TEXT);
        const wxRect strip =
            rect(P::ID_LEFT_STRIP_NEWLINES_CHECK, P::ID_RIGHT_STRIP_NEWLINES_CHECK);
        const wxRect skip = rect(P::ID_LEFT_SKIP_TEXT, P::ID_RIGHT_SKIP_TEXT);

        // Radio buttons at the left, in the order of the modes.
        EXPECT_EQ(hfRadio.x, fileRadio.x);
        EXPECT_LT(hfRadio.GetBottom(), header.y);
        EXPECT_LT(footer.GetBottom(), fileRadio.y);
        // The rows end at one right edge; "Strip Newlines" has a border of
        // 5 where the rows have 1 plus 5, so it ends one pixel further.
        EXPECT_EQ(footer.GetRight(), header.GetRight());
        EXPECT_EQ(headerSkip.GetRight(), header.GetRight());
        EXPECT_EQ(include.GetRight(), header.GetRight());
        EXPECT_EQ(skip.GetRight(), header.GetRight());
        EXPECT_EQ(strip.GetRight(), header.GetRight() + 1);
        // Top to bottom as listed; everything inside the group's box.
        EXPECT_LT(headerSkip.GetBottom(), include.y);
        EXPECT_LT(include.GetBottom(), strip.y);
        EXPECT_LT(strip.GetBottom(), skip.y);
        EXPECT_TRUE(box.Contains(hfRadio) && box.Contains(skip) && box.Contains(strip));
    }

    const wxSize client = m_dialog->GetClientSize();
    const wxRect output = RectOf(m_dialog, P::ID_OUTPUT_FILE_TEXT);
    const wxRect browse = RectOf(m_dialog, P::ID_OUTPUT_BROWSE_BUTTON);
    const wxRect go = RectOf(m_dialog, P::ID_GO_BUTTON);
    const wxRect preview = RectOf(m_dialog, P::ID_PREVIEW_BUTTON);
    const wxRect help = RectOf(m_dialog, P::ID_HELP_BUTTON);
    EXPECT_GT(output.y, left.GetBottom());
    EXPECT_GE(output.width, 200);
    EXPECT_LT(output.GetRight(), browse.x);
    EXPECT_LT(browse.GetRight(), go.x);
    EXPECT_LT(go.GetRight(), preview.x);
    EXPECT_LT(preview.GetRight(), help.x);
    // Row border 5 plus item border 5 to the dialog's right edge.
    EXPECT_EQ(help.GetRight(), client.x - 1 - 10);
    EXPECT_LE(right.GetRight(), client.x - 1 - 5);
}

// Icon: from the installation's data directory only.
class DialogIconTest : public ::testing::Test {
protected:
    TempDir m_cwd;
};

TEST_F(DialogIconTest, ComesFromTheDataDirectory)
{
    ScopedWorkingDirectory inCwd(m_cwd.Path());
    LogRecorder log;
    Plaitwork* dialog = CreateMainDialog();

    // Every frame of the installed file, each at its own size.
    const wxString file = wxStandardPaths::Get().GetDataDir() + "/plaitwork.ico";
    const int frames = wxImage::GetImageCount(file, wxBITMAP_TYPE_ICO);
    ASSERT_GT(frames, 1);
    const wxIconBundle icons = dialog->GetIcons();
    ASSERT_EQ(icons.GetIconCount(), static_cast<size_t>(frames));
    for (int index = 0; index < frames; ++index) {
        wxImage frame;
        ASSERT_TRUE(frame.LoadFile(file, wxBITMAP_TYPE_ICO, index));
        const wxIcon icon = icons.GetIcon(frame.GetSize(), wxIconBundle::FALLBACK_NONE);
        EXPECT_TRUE(icon.IsOk()) << frame.GetWidth() << " px";
    }
    EXPECT_FALSE(log.HasErrorContaining("plaitwork.ico"));
    EXPECT_TRUE(DestroyAndWait(dialog));
}

// A plaitwork.ico in the folder the program starts from is not its icon,
// good (a 20-pixel one, a size the installed icon lacks) or damaged.
TEST_F(DialogIconTest, AFileInTheWorkingDirectoryIsIgnored)
{
    wxImage image(20, 20);
    image.SetRGB(wxRect(0, 0, 20, 20), 255, 0, 0);
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "good");
        if (damaged)
            m_cwd.WriteFile("plaitwork.ico", "x\n");
        else
            ASSERT_TRUE(image.SaveFile(m_cwd.File("plaitwork.ico"), wxBITMAP_TYPE_ICO));

        ScopedWorkingDirectory inCwd(m_cwd.Path());
        ModalDialogRecorder dialogs;
        LogRecorder log;
        Plaitwork* dialog = CreateMainDialog();
        EXPECT_GT(dialog->GetIcons().GetIconCount(), 1u);
        EXPECT_FALSE(
            dialog->GetIcons().GetIcon(wxSize(20, 20), wxIconBundle::FALLBACK_NONE).IsOk());
        EXPECT_TRUE(dialogs.Shown().empty());
        EXPECT_FALSE(log.HasErrorContaining("plaitwork.ico"));
        EXPECT_TRUE(DestroyAndWait(dialog));
    }
}

// A missing or damaged installed icon costs only the icon: no message, no
// log, and a complete dialog.
TEST_F(DialogIconTest, AMissingOrDamagedIconCostsOnlyTheIcon)
{
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "missing");
        TempDir prefix;
        if (damaged) {
            ASSERT_TRUE(wxFileName::Mkdir(prefix.Path() + "/share/plaitwork", wxS_DIR_DEFAULT,
                                          wxPATH_MKDIR_FULL));
            prefix.WriteFile("share/plaitwork/plaitwork.ico", "x\n");
        }
        ScopedInstallPrefix data(prefix.Path());
        ScopedWorkingDirectory inCwd(m_cwd.Path());
        ModalDialogRecorder dialogs;  // whatever else misses the data files
        LogRecorder log;

        Plaitwork* dialog = CreateMainDialog();
        EXPECT_TRUE(dialog->GetIcons().IsEmpty());
        EXPECT_FALSE(log.HasErrorContaining("plaitwork.ico"));
        EXPECT_FALSE(log.HasErrorContaining("not of type"));
        for (const ShownDialog& box : dialogs.Shown())
            EXPECT_EQ(box.message.Find("icon"), wxNOT_FOUND) << box.message.utf8_string();
        // The dialog is complete and works all the same.
        EXPECT_EQ(dialog->GetSize(), dialog->GetSizer()->ComputeFittingWindowSize(dialog));
        EXPECT_TRUE(SelectRadio(dialog, P::ID_LEFT_FILE_RADIO));
        EXPECT_TRUE(FindControl<wxButton>(dialog, P::ID_LEFT_BROWSE_BUTTON)->IsEnabled());
        EXPECT_TRUE(DestroyAndWait(dialog));
    }
}

// Closing: never refused, asks nothing, hides at once, deleted at idle.
TEST(DialogCloseTest, DestroysTheDialogWhetherOrNotTheCloseCanBeRefused)
{
    const bool forces[] = {false, true};
    for (bool force : forces) {
        SCOPED_TRACE(force ? "forced close" : "close that may be refused");
        ModalDialogRecorder dialogs;
        wxWeakRef<Plaitwork> dialog(CreateMainDialog());
        ASSERT_TRUE(dialog->IsShown());

        EXPECT_TRUE(dialog->Close(force));
        ASSERT_TRUE(dialog) << "deleted at idle time, not inside the handler";
        EXPECT_FALSE(dialog->IsShown());
        EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(dialog.get()));

        Plaitwork* const address = dialog.get();
        PumpEvents();
        EXPECT_FALSE(dialog);
        EXPECT_FALSE(IsTopLevelWindow(address));
        EXPECT_TRUE(dialogs.Shown().empty());
    }
}

}  // namespace
