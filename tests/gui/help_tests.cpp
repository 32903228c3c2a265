// The help book and its set-up: the built book and what it holds, the
// program texts it quotes, the message for a missing book, and the help
// window that "Help" opens.
#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/control.h>
#include <wx/display.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "merge/merge_checks.h"
#include "merge/merge_messages.h"
#include "merge/merge_preview.h"
#include "tests/crafted_catalogue.h"
#include "tests/gui/gui_test_support.h"

using namespace plaitwork_test;
using P = Plaitwork;

namespace {

// The tests here hold a zipped help book against the program it describes. Some read the archive
// directly: its entries become a map from name to bytes, pages are reduced to plain text, and that
// text is searched for strings the message functions and the dialog's own controls produce. The
// others build real dialogs, press "Help" and inspect the window that opens. All run under one
// fixture, which refuses to start with a help window already open or the book absent, and closes
// leftover help windows afterwards, because these tests find such windows by scanning the
// program's global list of top-level windows.
const char kMissingBookMessage[] =
    "Unable to load help file.  Please make sure that plaitwork.htb is in the "
    "program directory.";

// The guide's pages as the contents list them at the top level.
const std::vector<std::pair<std::string, std::string>> kGuidePages = {
    {"Welcome to Plaitwork", "index.html"},
    {"Quick start", "quickstart.html"},
    {"The dialog", "dialog.html"},
    {"The preview", "preview.html"},
    {"Jobs and the remembered form", "jobs.html"},
    {"Shapes and examples", "shapes.html"},
    {"The texts around the lines", "texts.html"},
    {"The report and its count", "report.html"},
    {"Messages", "messages.html"},
    {"Input and output files", "files.html"},
    {"Surprises and tips", "tips.html"},
    {"Keyboard and dropped files", "keyboard.html"},
};

// The data directory is asked for on each call, so the answer follows whatever the standard paths
// report at that moment.
wxString BuiltBookPath()
{
    return wxStandardPaths::Get().GetDataDir() + wxFILE_SEP_PATH + "plaitwork.htb";
}

// Every entry of a zip archive, by name.
std::map<std::string, std::string> ReadArchive(const wxString& path)
{
    // A file that cannot be opened gives an empty map instead of a failure. Callers therefore
    // assert that the map has entries, or holds the page they need, before they use at(), which
    // would throw on a missing name.
    std::map<std::string, std::string> entries;
    wxFFileInputStream file(path);
    if (!file.IsOk())
        return entries;
    wxZipInputStream zip(file);
    std::unique_ptr<wxZipEntry> entry;
    // GetNextEntry() hands over a new object, which reset() takes and frees at the next turn; the
    // value after the comma is the loop's test, so a null entry ends it. The call also positions
    // the stream on that entry's data, so the reads below stop at the end of the entry and not of
    // the archive.
    while (entry.reset(zip.GetNextEntry()), entry) {
        std::string content;
        char buffer[4096];
        // LastRead() says how much of the buffer is filled. An entry of 5000 bytes may come as
        // 4096 and then 904, and the 904 must be appended without the stale bytes behind them.
        // Zero ends the entry.
        while (zip.Read(buffer, sizeof buffer).LastRead() > 0)
            content.append(buffer, zip.LastRead());
        // Asking for Unix form gives names with forward slashes, as links in the pages write them,
        // so a link's target can be looked up as it stands.
        entries[entry->GetName(wxPATH_UNIX).utf8_string()] = content;
    }
    return entries;
}

// The text of an HTML page as a reader sees it: tags dropped, the entities
// the pages use decoded, runs of white space made one blank.
std::string PlainText(const std::string& html)
{
    // A tag becomes a blank, not nothing, so that the words of neighbouring table cells stay
    // apart: "<td>a</td><td>b</td>" ends as " a b ". It also means that a tag inside a quoted
    // message puts a blank there, so a message is found only where the page's markup does not
    // split a word or part it from its full stop.
    std::string text = std::regex_replace(html, std::regex("<[^>]*>"), " ");
    // The ampersand has to be decoded last. Decoded first, "&amp;lt;" would turn into "&lt;" and
    // then into "<", while the reader of the page sees "&lt;".
    const std::pair<const char*, const char*> entities[] = {
        {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&nbsp;", " "}, {"&amp;", "&"}};
    for (const auto& entity : entities)
        text = std::regex_replace(text, std::regex(entity.first), entity.second);
    // White space is joined after the entities are decoded, because "&nbsp;" has by then become a
    // blank that may stand beside others.
    return std::regex_replace(text, std::regex("\\s+"), " ");
}

// Applies the same white space rule as PlainText(), so a message with line breaks can be found in
// a page that wraps it elsewhere. Blanks at either end shrink to one but are not removed.
std::string CollapseBlanks(const std::string& text)
{
    return std::regex_replace(text, std::regex("\\s+"), " ");
}

// All values of one attribute (href, src, ...) or sitemap parameter.
std::vector<std::string> Matches(const std::string& text, const std::string& pattern)
{
    // The pattern must have a capture group, since the first group is what is returned. Case is
    // ignored, so HREF is found as well as href. The expression is a named local because the
    // iterator refers to it throughout the loop.
    std::vector<std::string> found;
    const std::regex re(pattern, std::regex::icase);
    for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it)
        found.push_back((*it)[1].str());
    return found;
}

// The project file: its [OPTIONS] as key=value and its [FILES].
struct Project {
    std::map<std::string, std::string> options;
    std::vector<std::string> files;
};

// Reads the text line by line, and a key or file name counts for the section heading last seen.
// Lines ahead of the first heading and in other sections are passed over.
Project ParseProject(const std::string& hhp)
{
    Project project;
    std::string section;
    std::size_t start = 0;
    while (start < hhp.size()) {
        std::size_t end = hhp.find('\n', start);
        // The last line may lack its line break. It then runs to the end of the text, and start
        // moves one past the size, which ends the loop.
        if (end == std::string::npos)
            end = hhp.size();
        std::string line = hhp.substr(start, end - start);
        start = end + 1;
        // With Windows line ends, a carriage return left in place would become part of a file name
        // or a value, and no archive entry would match it.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (line.front() == '[') {
            section = line;
        } else if (section == "[OPTIONS]") {
            // The split is at the first equals sign, so a value may contain more of them:
            // "Title=A=B" gives the key "Title" and the value "A=B". An option line without one is
            // skipped.
            const std::size_t eq = line.find('=');
            if (eq != std::string::npos)
                project.options[line.substr(0, eq)] = line.substr(eq + 1);
        } else if (section == "[FILES]") {
            project.files.push_back(line);
        }
    }
    return project;
}

// The result is a separate list of pointers, which lets a caller close windows while the global
// list changes. The pointers own nothing and dangle once the windows are destroyed.
std::vector<wxHtmlHelpFrame*> HelpFrames()
{
    std::vector<wxHtmlHelpFrame*> frames;
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* frame = dynamic_cast<wxHtmlHelpFrame*>(window))
            frames.push_back(frame);
    }
    return frames;
}

// Closes every help window as the user does and waits until they are gone.
void CloseHelpFrames()
{
    // Close(true) leaves a close handler no right to refuse. A top-level window is not deleted on
    // the spot but put on a pending list, so events have to run before the window is really gone.
    for (wxHtmlHelpFrame* frame : HelpFrames())
        frame->Close(true);
    PumpEvents();
}

// Descendants of a window that are of class T.
template <typename T>
void CollectDescendants(wxWindow* window, std::vector<T*>& found)
{
    // The search goes below a match too, so nested controls of the same class are all found. The
    // starting window itself is not tested.
    for (wxWindow* child : window->GetChildren()) {
        if (auto* match = dynamic_cast<T*>(child))
            found.push_back(match);
        CollectDescendants(child, found);
    }
}

template <typename T>
std::vector<T*> Descendants(wxWindow* window)
{
    std::vector<T*> found;
    CollectDescendants(window, found);
    return found;
}

// Notes, for every message box, whether a new Plaitwork dialog (one that
// did not exist when the observer was made) existed and whether one was
// visible at that moment.  It answers nothing itself, so the recorder
// registered before it still answers the box.
class DialogVisibilityObserver : public wxModalDialogHook {
public:
    // dialogShown can be true only along with dialogExists, as both are set in the same branch.
    struct Seen {
        bool dialogExists = false;
        bool dialogShown = false;
    };

    // The windows that exist now are remembered as bare addresses, used for comparison and never
    // followed. Dialogs left from elsewhere thus do not count as the one under construction.
    DialogVisibilityObserver() : m_before(wxTopLevelWindows.begin(), wxTopLevelWindows.end())
    {
        Register();
    }
    ~DialogVisibilityObserver() override { Unregister(); }

    const std::vector<Seen>& Boxes() const { return m_boxes; }

protected:
    int Enter(wxDialog* dialog) override
    {
        // wxID_NONE tells wxWidgets to carry on with the next hook or the dialog itself; another
        // value would be taken as the answer to the dialog. Dialogs that are not message boxes
        // pass without a record.
        if (!dynamic_cast<wxMessageDialogBase*>(dialog))
            return wxID_NONE;
        Seen seen;
        for (wxWindow* window : wxTopLevelWindows) {
            if (dynamic_cast<Plaitwork*>(window) && !m_before.count(window)) {
                seen.dialogExists = true;
                seen.dialogShown = seen.dialogShown || window->IsShown();
            }
        }
        m_boxes.push_back(seen);
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    std::set<wxWindow*> m_before;
    std::vector<Seen> m_boxes;
};

// A fatal failure in SetUp() keeps the test body from running, while TearDown() still runs. A
// missing book is thus reported once with the target to build, and not as a string of later
// failures.
class HelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(HelpFrames().empty()) << "a help window was left open";
        ASSERT_TRUE(wxFileExists(BuiltBookPath()))
            << BuiltBookPath().utf8_string() << " is missing: build the plaitwork_help_book target";
    }
    void TearDown() override
    {
        CloseHelpFrames();
        EXPECT_TRUE(HelpFrames().empty());
    }
};

// ---- The built book -------------------------------------------------------

TEST_F(HelpTest, BuiltBookLoadsAndItsContentsListTheGuidesPages)
{
    // A controller of the kind the dialog makes loads the book on its own.
    Plaitwork* dialog = nullptr;
    {
        // The recorder has to exist before the dialog does, because a book that cannot be found is
        // reported while the dialog is being built.
        ModalDialogRecorder recorder;
        dialog = CreateMainDialog(false);
        EXPECT_TRUE(recorder.Shown().empty()) << "a message box at start-up";
    }
    wxHtmlHelpController fresh(wxHF_CONTENTS);
    // The second argument turns off the wait message wxWidgets can show while it loads a book.
    EXPECT_TRUE(fresh.AddBook(wxFileName(BuiltBookPath(), wxPATH_NATIVE), false));

    // The dialog's own controller holds exactly this book.
    wxHtmlHelpController* controller = dialog->GetHelpController();
    ASSERT_NE(controller, nullptr);
    for (wxHtmlHelpController* loaded : {controller, &fresh}) {
        const wxHtmlHelpData* data = loaded->GetHelpData();
        ASSERT_EQ(data->GetBookRecArray().size(), 1u);
        EXPECT_EQ(data->GetBookRecArray()[0].GetTitle(), "Plaitwork Help");
        EXPECT_EQ(data->GetBookRecArray()[0].GetStart(), "index.html");

        // wxWidgets puts the book itself into the contents at level 0, so the guide's top pages
        // are at level 1 and their sections deeper.
        std::map<std::string, std::string> topLevel;  // name -> page
        const wxHtmlHelpDataItems& contents = data->GetContentsArray();
        for (std::size_t i = 0; i < contents.size(); ++i) {
            const wxHtmlHelpDataItem& item = contents[i];
            if (item.level == 1)
                topLevel[item.name.utf8_string()] = item.page.utf8_string();
        }
        for (const auto& page : kGuidePages) {
            ASSERT_TRUE(topLevel.count(page.first)) << "contents lack " << page.first;
            EXPECT_EQ(topLevel[page.first], page.second);
        }
        // Each expected page was found above, so equal sizes rule out an extra top-level name. The
        // order of the pages is not compared.
        EXPECT_EQ(topLevel.size(), kGuidePages.size());
        EXPECT_GE(data->GetIndexArray().size(), 20u) << "the index is nearly empty";
    }

    EXPECT_TRUE(DestroyAndWait(dialog));
}

TEST_F(HelpTest, EveryPageAndPictureTheBookNamesIsInTheArchive)
{
    const std::map<std::string, std::string> archive = ReadArchive(BuiltBookPath());
    ASSERT_FALSE(archive.empty()) << "not a readable zip archive";
    ASSERT_TRUE(archive.count("plaitwork.hhp"));

    const Project project = ParseProject(archive.at("plaitwork.hhp"));
    // The count comes first because at() throws on a missing key; an absent title then fails as an
    // ordinary comparison with "".
    EXPECT_EQ(project.options.count("Title") ? project.options.at("Title") : "", "Plaitwork Help");
    for (const char* key : {"Contents file", "Index file", "Default topic"}) {
        ASSERT_TRUE(project.options.count(key)) << "[OPTIONS] lacks " << key;
        EXPECT_TRUE(archive.count(project.options.at(key)))
            << key << " " << project.options.at(key) << " is not in the archive";
    }

    // [FILES] and the archive hold the same files: nothing missing, nothing
    // shipped that the project does not list.
    std::set<std::string> listed(project.files.begin(), project.files.end());
    for (const std::string& file : listed)
        EXPECT_TRUE(archive.count(file)) << "[FILES] names " << file << ", not in the archive";
    for (const auto& entry : archive) {
        // The project, contents and index files describe the book and are not pages of it, so they
        // may be in the archive without a line in [FILES].
        if (entry.first != "plaitwork.hhp" && entry.first != project.options.at("Contents file")
            && entry.first != project.options.at("Index file")) {
            EXPECT_TRUE(listed.count(entry.first)) << entry.first << " is not in [FILES]";
        }
    }

    // Checks one reference "page#anchor" (page empty: the referring page).
    auto checkTarget = [&](const std::string& from, const std::string& target) {
        // Links that leave the book have no entry in the archive to compare with. Finding the
        // prefix from position 0 backwards matches at the very start or not at all.
        if (target.rfind("http:", 0) == 0 || target.rfind("https:", 0) == 0
            || target.rfind("mailto:", 0) == 0)
            return;
        // From dialog.html, "#keys" means dialog.html and the anchor "keys"; "files.html#size"
        // means files.html and "size"; without a hash the whole target is the page. An empty
        // target names no entry and fails. The assertion below leaves this lambda alone, so the
        // references that follow are still checked.
        const std::size_t hash = target.find('#');
        const std::string page = hash == 0 ? from : target.substr(0, hash);
        ASSERT_TRUE(archive.count(page)) << from << " names " << target << ", not in the archive";
        if (hash != std::string::npos) {
            const std::string anchor = target.substr(hash + 1);
            // Anchors are looked for as literal text, so a page has to write name="..." with
            // double quotes and in lower case. An id attribute does not count.
            EXPECT_NE(archive.at(page).find("name=\"" + anchor + "\""), std::string::npos)
                << from << " names " << target << ", but " << page << " has no such anchor";
        }
    };

    std::set<std::string> inContents;
    for (const char* sitemap : {"Contents file", "Index file"}) {
        const std::string name = project.options.at(sitemap);
        const std::vector<std::string> locals =
            Matches(archive.at(name), "<param name=\"Local\" value=\"([^\"]*)\"");
        EXPECT_FALSE(locals.empty()) << name << " names no page";
        for (const std::string& local : locals) {
            // Contents and index entries go through the same check as links in pages, so an entry
            // that points into a page needs a real anchor there.
            checkTarget(name, local);
            if (name == project.options.at("Contents file"))
                inContents.insert(local.substr(0, local.find('#')));
        }
    }

    int pages = 0;
    int pictures = 0;
    for (const auto& entry : archive) {
        const std::string& name = entry.first;
        // The size is tested first because size() - 5 is unsigned and would wrap around for a
        // shorter name.
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".html") == 0) {
            ++pages;
            EXPECT_TRUE(inContents.count(name)) << name << " cannot be reached from the contents";
            EXPECT_FALSE(Matches(entry.second, "<title>([^<]+)</title>").empty())
                << name << " has no title";
            for (const std::string& href : Matches(entry.second, "href=\"([^\"]*)\""))
                checkTarget(name, href);
            for (const std::string& src : Matches(entry.second, "src=\"([^\"]*)\"")) {
                checkTarget(name, src);
                // This counts references, so a picture used on two pages counts twice.
                ++pictures;
            }
        }
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
            // A real picture of the dialog, not a stand-in.
            wxMemoryInputStream stream(entry.second.data(), entry.second.size());
            wxImage image(stream, wxBITMAP_TYPE_PNG);
            ASSERT_TRUE(image.IsOk()) << name << " is not a PNG picture";
            EXPECT_GT(image.GetWidth(), 300) << name;
            EXPECT_GT(image.GetHeight(), 200) << name;
        }
    }
    // Together with the check against the contents, this catches a page added to the book but not
    // to the list of guide pages at the top.
    EXPECT_EQ(pages, static_cast<int>(kGuidePages.size()));
    EXPECT_GE(pictures, 2);
}

// ---- The guide quotes the program ------------------------------------------

TEST_F(HelpTest, MessagesPageQuotesEveryMessageTheProgramShows)
{
    const std::map<std::string, std::string> archive = ReadArchive(BuiltBookPath());
    ASSERT_TRUE(archive.count("messages.html"));
    const std::string text = PlainText(archive.at("messages.html"));

    // Messages are gathered whole where they are fixed text. Where a number or a system's reason
    // varies from run to run, the pieces around it are gathered instead.
    std::vector<std::string> messages;
    // Every check's message, a side's check for each side.
    for (CheckKind kind :
         {CheckKind::OutputNameTooShort, CheckKind::NoSideReadsFile, CheckKind::FileNameTooShort,
          CheckKind::IncludeIsZero, CheckKind::LineEndsUnknown, CheckKind::QuoteUnknown,
          CheckKind::PadWithNeedsPadding, CheckKind::NumberFromNotANumber}) {
        if (!IsSideCheck(kind)) {
            messages.push_back(CheckMessage({kind}));
            continue;
        }
        for (MergeSide side : kBothSides)
            messages.push_back(CheckMessage({kind, side}));
    }

    // Where a message contains a file name it will be one of these, so the guide's examples have
    // to use the same names.
    MergeRequest request;
    request.left.fileName = "left.txt";
    request.right.fileName = "right.txt";
    request.outputFileName = "out.txt";
    for (MergeSide side : kBothSides) {
        // Two sides, six statuses and three effects give 36 messages. Combinations that yield the
        // same text merely repeat a search.
        for (MergeStatus status :
             {MergeStatus::OpenFailed, MergeStatus::OutputOpenFailed, MergeStatus::ReadFailed,
              MergeStatus::OutputIsInput, MergeStatus::OutputWriteFailed, MergeStatus::Cancelled}) {
            for (OutputEffect effect :
                 {OutputEffect::Unchanged, OutputEffect::NotCreated, OutputEffect::Incomplete}) {
                MergeOutcome outcome;
                outcome.status = status;
                outcome.side = side;
                outcome.output = effect;
                messages.push_back(DescribeOutcome(request, outcome).message);
            }
        }
    }
    // A UTF-16 or UTF-32 input that does not decode: the text around its
    // encoding and its offset.
    for (MergeSide side : kBothSides) {
        MergeOutcome outcome;
        outcome.status = MergeStatus::ReadFailed;
        outcome.side = side;
        // The offset is a number easy to find again in the text. A message such as "left is not
        // valid UTF-16LE at byte 424242." would give "left is not valid ", " at byte " and ".";
        // the 8 and the 6 below are the lengths of the two parts cut out. The encoding has to come
        // before the offset for the middle piece to be right.
        outcome.decodeFailure = DecodeFailure{InputEncoding::Utf16Le, 424242};
        const std::string message = DescribeOutcome(request, outcome).message;
        const std::size_t encoding = message.find("UTF-16LE");
        const std::size_t offset = message.find("424242");
        ASSERT_NE(encoding, std::string::npos);
        ASSERT_NE(offset, std::string::npos);
        messages.push_back(message.substr(0, encoding));
        messages.push_back(message.substr(encoding + 8, offset - encoding - 8));
        messages.push_back(message.substr(offset + 6));
    }
    // The report, around its number.
    MergeOutcome merged;
    // The outcome keeps its default status and gets just a line count, which is then cut out of
    // the report in the same way.
    merged.linesWritten = 424242;
    const std::string report = DescribeOutcome(request, merged).message;
    const std::size_t number = report.find("424242");
    ASSERT_NE(number, std::string::npos);
    messages.push_back(report.substr(0, number));
    messages.push_back(report.substr(number + 6));
    // The note after it when a merge of two files left lines in one of them.
    for (const MergeSide side : kBothSides)
        messages.push_back(LinesLeftNote(side));

    // This text is held in the test itself. The missing book test compares it with the box the
    // program really shows, which ties the guide to the program through both.
    messages.push_back(kMissingBookMessage);

    // The preview's own, with a reason where the system gives one.
    for (MergeSide side : kBothSides) {
        for (PreviewStatus status : {PreviewStatus::OpenFailed, PreviewStatus::ReadFailed,
                                     PreviewStatus::NotRegularFile}) {
            PreviewResult preview;
            preview.status = status;
            preview.side = side;
            const std::string message = DescribePreviewProblem(request, preview).message;
            // The system's own reason differs with the error, so the text is kept up to and
            // including the first colon: "Cannot open left.txt: No such file" would leave "Cannot
            // open left.txt:". A message without a colon and blank is kept whole.
            const std::size_t reason = message.find(": ");
            messages.push_back(reason == std::string::npos ? message
                                                           : message.substr(0, reason + 1));
        }
    }

    for (const std::string& message : messages) {
        // An empty string is found in any text, so without this an empty message would pass for a
        // quoted one. The search below does not stop at a failure, so one run names all the
        // messages the page lacks.
        ASSERT_FALSE(message.empty());
        EXPECT_NE(text.find(CollapseBlanks(message)), std::string::npos)
            << "messages.html does not quote: " << message;
    }
}

TEST_F(HelpTest, DialogPageNamesEveryLabelOfTheDialog)
{
    const std::map<std::string, std::string> archive = ReadArchive(BuiltBookPath());
    ASSERT_TRUE(archive.count("dialog.html"));
    const std::string text = PlainText(archive.at("dialog.html"));

    Plaitwork* dialog = CreateMainDialog(false);
    int labels = 0;
    // These are the dialog's direct children. Controls moved into a panel would no longer be
    // visited, and the minimum count after the loop is there to notice a large loss.
    for (wxWindow* child : dialog->GetChildren()) {
        // A choice's items are what it shows.
        if (auto* choice = dynamic_cast<wxChoice*>(child)) {
            for (unsigned item = 0; item < choice->GetCount(); ++item) {
                const std::string shown = choice->GetString(item).utf8_string();
                ++labels;
                EXPECT_NE(text.find(shown), std::string::npos)
                    << "dialog.html does not name " << shown;
            }
            continue;
        }
        // Controls of other classes, such as text fields, hold what the user enters and have no
        // label of their own for the guide to name.
        if (!dynamic_cast<wxStaticText*>(child) && !dynamic_cast<wxRadioButton*>(child)
            && !dynamic_cast<wxCheckBox*>(child) && !dynamic_cast<wxButton*>(child)
            && !dynamic_cast<wxStaticBox*>(child))
            continue;
        // The marks for keyboard shortcuts are taken out, since the page shows labels as the
        // reader sees them: "&Help" is looked for as "Help".
        const std::string label = wxControl::GetLabelText(child->GetLabel()).utf8_string();
        ASSERT_FALSE(label.empty());
        ++labels;
        EXPECT_NE(text.find(label), std::string::npos) << "dialog.html does not name " << label;
    }
    EXPECT_GE(labels, 20);
    EXPECT_TRUE(DestroyAndWait(dialog));
}

// ---- A missing book ---------------------------------------------------------

TEST_F(HelpTest, MissingBookIsReportedBeforeTheDialogShowsAndHelpThenOpensEmpty)
{
    // The directory object comes first so that it is destroyed last, after the two objects that
    // were given its path.
    TempDir place;
    ScopedWorkingDirectory cwd(place.Path());
    ScopedInstallPrefix prefix(place.Path());
    const wxString expectedPath =
        wxFileName(wxStandardPaths::Get().GetDataDir() + wxFILE_SEP_PATH + "plaitwork.htb")
            .GetFullPath();
    // This proves that the changed prefix has taken effect. Otherwise the dialog might find the
    // real book, and the test would not be about a missing one.
    ASSERT_TRUE(expectedPath.StartsWith(place.Path())) << expectedPath.utf8_string();
    ASSERT_FALSE(wxFileExists(expectedPath));

    LogRecorder log;  // the icon is missing here too
    ModalDialogRecorder recorder;
    // wxWidgets asks the hook registered last before the others and stops at the first that
    // answers. The observer therefore has to be made after the recorder, or the recorder's answer
    // would keep it from seeing the box. It also has to precede the dialog, which would otherwise
    // count as an old window.
    DialogVisibilityObserver observer;

    Plaitwork* dialog = CreateMainDialog(true);

    const std::vector<ShownDialog> boxes = recorder.Shown(ShownDialog::Kind::Message);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message.utf8_string(), std::string(kMissingBookMessage));
    EXPECT_EQ(boxes[0].caption.utf8_string(), expectedPath.utf8_string());
    EXPECT_TRUE(boxes[0].style & wxOK);
    EXPECT_TRUE(boxes[0].style & wxCENTRE);
    // The mask covers Cancel, Yes and No, so any one of them makes the result nonzero and fails
    // the check.
    EXPECT_FALSE(boxes[0].style & (wxCANCEL | wxYES_NO));
    EXPECT_TRUE(boxes[0].style & wxICON_INFORMATION);

    // Shown while the dialog was being built, before it became visible.
    ASSERT_EQ(observer.Boxes().size(), 1u) << "the observer missed the message box";
    EXPECT_TRUE(observer.Boxes()[0].dialogExists);
    EXPECT_FALSE(observer.Boxes()[0].dialogShown);

    // Nothing else complains about the book.
    for (const LogRecorder::Entry& entry : log.Entries())
        EXPECT_EQ(entry.message.Find("plaitwork.htb"), wxNOT_FOUND) << entry.message.utf8_string();

    // The dialog then works as usual.
    EXPECT_TRUE(dialog->IsShown());
    ASSERT_NE(dialog->GetHelpController(), nullptr);
    ASSERT_TRUE(SelectRadio(dialog, P::ID_LEFT_FILE_RADIO));
    EXPECT_TRUE(FindControl<wxTextCtrl>(dialog, P::ID_LEFT_FILENAME_TEXT)->IsEnabled());
    // The message about the book is still recorded. Clearing it lets the count of one below stand
    // for the box that the "Go" button raises.
    recorder.Clear();
    ASSERT_TRUE(ClickButton(dialog, P::ID_GO_BUTTON));
    ASSERT_EQ(recorder.Shown().size(), 1u);
    EXPECT_EQ(recorder.Shown()[0].message.utf8_string(),
              "Enter a valid output file name to write to.");

    // "Help" opens a help window with nothing in it.
    recorder.Clear();
    ASSERT_TRUE(ClickButton(dialog, P::ID_HELP_BUTTON));
    EXPECT_TRUE(recorder.Shown().empty());
    const std::vector<wxHtmlHelpFrame*> frames = HelpFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0]->IsShown());
    // The controller exists although loading failed, so the window can open. With no book there is
    // neither a page to show nor an item for the tree.
    const wxHtmlHelpData* data = dialog->GetHelpController()->GetHelpData();
    EXPECT_TRUE(data->GetBookRecArray().empty());
    EXPECT_TRUE(data->GetContentsArray().empty());
    wxHtmlHelpWindow* helpWindow = frames[0]->GetHelpWindow();
    ASSERT_NE(helpWindow, nullptr);
    EXPECT_TRUE(helpWindow->GetHtmlWindow()->GetOpenedPage().empty());
    EXPECT_EQ(helpWindow->GetTreeCtrl()->GetCount(), 0u);

    CloseHelpFrames();
    EXPECT_TRUE(DestroyAndWait(dialog));
}

// ---- The "Help" button --------------------------------------------------------

TEST_F(HelpTest, HelpOpensOneWindowAtTheContentsThatOutlivesTheDialog)
{
    ModalDialogRecorder recorder;
    Plaitwork* dialog = CreateMainDialog(true);
    wxHtmlHelpController* controller = dialog->GetHelpController();
    ASSERT_NE(controller, nullptr);
    // The controller has no frame until the first press, so loading the book at start-up must not
    // open a window.
    EXPECT_EQ(controller->GetFrame(), nullptr) << "a help window before Help was pressed";

    ASSERT_TRUE(ClickButton(dialog, P::ID_HELP_BUTTON));
    std::vector<wxHtmlHelpFrame*> frames = HelpFrames();
    ASSERT_EQ(frames.size(), 1u);
    wxHtmlHelpFrame* frame = frames[0];
    EXPECT_EQ(controller->GetFrame(), frame);
    EXPECT_TRUE(frame->IsShown());
    // wxWidgets destroys a window's children along with it. A parent here would take the help
    // window away when the dialog goes, which the end of this test rules out.
    EXPECT_EQ(frame->GetParent(), nullptr) << "the help window must be a window of its own";
    // The program's icon, and a place in sight beside the dialog.
    EXPECT_GT(frame->GetIcons().GetIconCount(), 1u);
    const wxRect at = frame->GetRect();
    EXPECT_GE(at.width, 300);
    // Its full height (480), or all that the dialog leaves of the screen.
    const int room = wxDisplay(dialog).GetClientArea().height - dialog->GetSize().y - 8;
    // On a screen with 1040 usable pixels and a dialog 500 high, 532 are left and the full 480 are
    // expected. With 768 usable pixels just 260 are left, and that is enough.
    EXPECT_GE(at.height, std::min(480, room));
    EXPECT_FALSE(at.Intersects(dialog->GetRect()))
        << "help " << at.x << "," << at.y << " " << at.width << "x" << at.height;

    // At the contents, showing the start page of the book.
    wxHtmlHelpWindow* helpWindow = frame->GetHelpWindow();
    ASSERT_NE(helpWindow, nullptr);
    // The opened page is a full location that includes the archive's path, so its end is compared.
    EXPECT_TRUE(helpWindow->GetHtmlWindow()->GetOpenedPage().EndsWith("index.html"))
        << helpWindow->GetHtmlWindow()->GetOpenedPage().utf8_string();
    EXPECT_EQ(helpWindow->GetHtmlWindow()->GetOpenedPageTitle(), "Plaitwork Help");
    wxTreeCtrl* tree = helpWindow->GetTreeCtrl();
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->IsShownOnScreen());
    EXPECT_GT(tree->GetCount(), kGuidePages.size());

    // Contents only: no toolbar, no index list, no search or bookmark fields.
    EXPECT_TRUE(Descendants<wxToolBar>(frame).empty());
    EXPECT_TRUE(Descendants<wxListBox>(frame).empty());
    EXPECT_TRUE(Descendants<wxTextCtrl>(frame).empty());

    // A second press brings back the same window.
    ASSERT_TRUE(ClickButton(dialog, P::ID_HELP_BUTTON));
    frames = HelpFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], frame);

    // Closing it and pressing again makes a new one.
    frame->Close(true);
    // Once the events have run, the old frame is deleted and its pointer must not be followed. It
    // is not compared with the new window either, since a new object may get the same address; the
    // variable is set afresh below.
    PumpEvents();
    EXPECT_TRUE(HelpFrames().empty());
    EXPECT_EQ(controller->GetFrame(), nullptr);
    ASSERT_TRUE(ClickButton(dialog, P::ID_HELP_BUTTON));
    frames = HelpFrames();
    ASSERT_EQ(frames.size(), 1u);
    frame = frames[0];

    // The dialog goes; the help window stays and keeps the run going.
    EXPECT_TRUE(DestroyAndWait(dialog));
    frames = HelpFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], frame);
    EXPECT_TRUE(frame->IsShown());
    // wxWidgets ends the main loop when no top-level window that prevents exit remains. This
    // answer is what keeps the program alive with the help window as its last one.
    EXPECT_TRUE(frame->ShouldPreventAppExit());

    EXPECT_TRUE(recorder.Shown().empty()) << "an unexpected message box";
}

// The window is the program's: the icons the dialog offers, every one of
// them, where the library gives its frame a generic help icon; and no
// status bar, where the library's only ever said "Done".
TEST_F(HelpTest, TheHelpWindowHasTheProgramsIconAndNoStatusBar)
{
    Plaitwork* dialog = CreateMainDialog(true);
    ASSERT_TRUE(ClickButton(dialog, P::ID_HELP_BUTTON));
    const std::vector<wxHtmlHelpFrame*> frames = HelpFrames();
    ASSERT_EQ(frames.size(), 1u);
    wxHtmlHelpFrame* frame = frames[0];

    const wxIconBundle& program = dialog->GetIcons();
    const wxIconBundle& help = frame->GetIcons();
    ASSERT_GT(program.GetIconCount(), 1u);
    EXPECT_EQ(help.GetIconCount(), program.GetIconCount());
    for (size_t i = 0; i < program.GetIconCount(); ++i) {
        const wxIcon wanted = program.GetIconByIndex(i);
        // Icons are matched by size, so their order in the two bundles does not matter. Without a
        // fallback a missing size gives an invalid icon; with one, a neighbouring size could be
        // returned in its place.
        const wxIcon shown = help.GetIcon(wanted.GetSize(), wxIconBundle::FALLBACK_NONE);
        SCOPED_TRACE(::testing::Message() << wanted.GetWidth() << " px");
        ASSERT_TRUE(shown.IsOk());
        const wxImage a = wanted.ConvertToImage();
        const wxImage b = shown.ConvertToImage();
        // The comparison below is given no end for the second picture, so equal sizes have to be
        // certain first. It covers three bytes a pixel, 3072 for 32 by 32; wxImage keeps
        // transparency in a separate array, which is not compared.
        ASSERT_EQ(a.GetSize(), b.GetSize());
        EXPECT_TRUE(
            std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData()));
    }

    EXPECT_EQ(frame->GetStatusBar(), nullptr);
    // The frame's own pointer covers a bar it was told about; the search through its descendants
    // also finds one that was merely created inside it.
    EXPECT_TRUE(Descendants<wxStatusBar>(frame).empty());
    EXPECT_TRUE(DestroyAndWait(dialog));
}

// The help window's title is wxWidgets' "Help: %s" around the page's
// title, in the dialog's language: the translation wxWidgets' own
// catalogue gives (read here straight from the file), English without
// one.  The book itself is English, and so is its page's title.
TEST_F(HelpTest, TheHelpWindowsTitleIsInTheDialogsLanguage)
{
    wxString language;
    std::string format = "Help: %s";
    // An unset or empty variable leaves the English format in place, and no catalogue is opened.
    if (wxGetEnv("PLAITWORK_TEST_LANGUAGE", &language) && !language.empty()) {
        const std::string path =
            "/usr/share/locale/" + language.utf8_string() + "/LC_MESSAGES/wxstd-3.2.mo";
        wxFile file(path);
        ASSERT_TRUE(file.IsOpened()) << path;
        std::string bytes(static_cast<std::size_t>(file.Length()), '\0');
        ASSERT_EQ(file.Read(bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        // A catalogue of this kind begins with a fixed number. Read in the wrong byte order it
        // would be 0xde120495, and the offsets and lengths after it would be wrong as well.
        ASSERT_EQ(plaitwork_test::MoWord(bytes, 0), 0x950412deu)
            << path << " in the other byte order";
        bool found = false;
        for (const plaitwork_test::MoString& string : plaitwork_test::ReadMoStrings(bytes)) {
            if (string.original == format) {
                format = string.translation;
                found = true;
            }
        }
        ASSERT_TRUE(found) << path << " has no \"Help: %s\"";
        // If the translation equalled the English text, an untranslated title would pass
        // unnoticed.
        ASSERT_NE(format, "Help: %s");
    }
    // A translation may put the placeholder anywhere, so its position is searched for. "Aide : %s"
    // would become "Aide : Plaitwork Help", the two characters of the placeholder giving way to
    // the title of the start page.
    const std::size_t place = format.find("%s");
    ASSERT_NE(place, std::string::npos) << format;
    const std::string expected = format.replace(place, 2, "Plaitwork Help");

    Plaitwork* dialog = CreateMainDialog(true);
    ASSERT_TRUE(ClickButton(dialog, P::ID_HELP_BUTTON));
    const std::vector<wxHtmlHelpFrame*> frames = HelpFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->GetTitle().utf8_string(), expected);
    EXPECT_TRUE(DestroyAndWait(dialog));
}

// Both dialogs are alive at the same time, so different addresses really mean two controllers. One
// book in each shows that building the second dialog did not load the book into the first one's
// controller again.
TEST_F(HelpTest, EveryDialogLoadsTheBookIntoItsOwnController)
{
    ModalDialogRecorder recorder;
    Plaitwork* first = CreateMainDialog(false);
    Plaitwork* second = CreateMainDialog(false);
    EXPECT_TRUE(recorder.Shown().empty()) << "a message box at start-up";

    ASSERT_NE(first->GetHelpController(), nullptr);
    ASSERT_NE(second->GetHelpController(), nullptr);
    EXPECT_NE(first->GetHelpController(), second->GetHelpController());
    EXPECT_EQ(first->GetHelpController()->GetHelpData()->GetBookRecArray().size(), 1u);
    EXPECT_EQ(second->GetHelpController()->GetHelpData()->GetBookRecArray().size(), 1u);

    EXPECT_TRUE(DestroyAndWait(first));
    EXPECT_TRUE(DestroyAndWait(second));
}

}  // namespace
