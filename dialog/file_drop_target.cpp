#include "dialog/file_drop_target.h"

#include <cctype>
#include <memory>

#include <unistd.h>
#include <wx/dataobj.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include "dialog/file_names.h"

namespace {

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    const int lower = std::tolower(static_cast<unsigned char>(c));
    if (lower >= 'a' && lower <= 'f')
        return lower - 'a' + 10;
    return -1;
}

// The first line of a URI list that is neither empty nor a comment, without
// its line end and surrounding blanks.
std::string FirstEntry(const std::string& text)
{
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        const size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos) {
            line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
            if (line[0] != '#')
                return line;
        }
        start = end + 1;
    }
    return std::string();
}

// Decodes %XX escapes; false for a malformed escape or an escaped NUL,
// which no file name can hold.
bool PercentDecode(const std::string& encoded, std::string& decoded)
{
    decoded.clear();
    for (size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            decoded += encoded[i];
            continue;
        }
        if (i + 2 >= encoded.size())
            return false;
        const int high = HexValue(encoded[i + 1]);
        const int low = HexValue(encoded[i + 2]);
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return false;
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

bool SameNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

// A URI's host that is this machine: none, "localhost", or its own name
// (with or without its domain).
bool NamesThisMachine(const std::string& host)
{
    if (host.empty() || SameNoCase(host, "localhost"))
        return true;
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return false;
    const std::string own(name);
    return SameNoCase(host, own) || SameNoCase(host, own.substr(0, own.find('.')));
}

}  // namespace

std::string LocalPathFromDroppedText(const std::string& text)
{
    const std::string uri = FirstEntry(text);
    if (!StartsWithNoCase(uri, "file:"))
        return std::string();
    std::string rest = uri.substr(5);

    // file://host/path: only an empty host or localhost is this machine.
    if (rest.compare(0, 2, "//") == 0) {
        const size_t pathStart = rest.find('/', 2);
        if (pathStart == std::string::npos)
            return std::string();
        const std::string host = rest.substr(2, pathStart - 2);
        if (!NamesThisMachine(host))
            return std::string();
        rest = rest.substr(pathStart);
    }
    if (rest.empty() || rest[0] != '/')
        return std::string();

    std::string path;
    if (!PercentDecode(rest, path))
        return std::string();
    return path;
}

FileDropTarget::FileDropTarget(wxWindow* window, Receiver receiver)
    : m_window(window),
      m_receiver(std::move(receiver)),
      m_files(new wxCustomDataObject(wxDataFormat(wxDF_FILENAME))),
      m_text(new wxTextDataObject)
{
    // A URI list is preferred: GTK then delivers the files without putting
    // any text into an entry.
    wxDataObjectComposite* data = new wxDataObjectComposite;
    data->Add(m_files, true);
    data->Add(m_text);
    SetDataObject(data);
    SetDefaultAction(wxDragCopy);
}

wxDragResult FileDropTarget::OnData(wxCoord, wxCoord, wxDragResult defaultResult)
{
    if (!GetData())
        return wxDragNone;
    return TakeReceivedData(defaultResult);
}

wxString FileDropTarget::FirstDroppedFile() const
{
    const wxDataObjectComposite* data = static_cast<wxDataObjectComposite*>(GetDataObject());
    const wxDataFormat received = data->GetReceivedFormat();

    if (m_files->IsSupported(received, wxDataObject::Set)) {
        // The URI list as it was sent, decoded here: the framework's own
        // decoding drops a URI's host, taking another machine's file for
        // a local one.
        const char* bytes = static_cast<const char*>(m_files->GetData());
        std::string list(bytes ? bytes : "", bytes ? m_files->GetSize() : 0);
        list = list.substr(0, list.find('\0'));
        const std::string path = LocalPathFromDroppedText(list);
        return FileNameText(path);
    }

    const wxString text = m_text->GetText();
    const wxCharBuffer bytes = text.utf8_str();
    const std::string path = LocalPathFromDroppedText(bytes.data() ? bytes.data() : "");
    return path.empty() ? wxString() : FileNameText(path);
}

wxDragResult FileDropTarget::TakeReceivedData(wxDragResult defaultResult)
{
    const wxString path = FirstDroppedFile();

    // A text entry inserts dropped text by itself once this target is done
    // (GTK runs the entry's own handler after ours), so the field's text is
    // put back as it was before the path goes in.  Dropped text that is no
    // file thus changes nothing either.
    wxTextCtrl* entry = dynamic_cast<wxTextCtrl*>(m_window);
    const wxString before = entry ? entry->GetValue() : wxString();
    const Receiver receiver = m_receiver;
    m_window->CallAfter([entry, before, path, receiver]() {
        if (entry && entry->GetValue() != before)
            entry->ChangeValue(before);
        if (!path.empty())
            receiver(path);
    });
    return path.empty() ? wxDragNone : defaultResult;
}
