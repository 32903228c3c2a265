// The remembered form: every text and name field exactly as typed, each
// count as the number Go! reads from it, both modes' fields, the check
// boxes, the modes and the output name, kept with
// wxFileConfig in $XDG_CONFIG_HOME/plaitwork/ (else ~/.config/plaitwork/).
// Stored when the dialog closes, restored when the program starts, in a
// file (0600) and folders (0700) that are the user's alone.  The store is
// read key by key through the settings table: a key that is missing (a
// store from before its setting existed), damaged or out of its row's
// range gives that setting its default, and every other key is kept.  A
// file that is no store at all (no "version=1": binary junk, another
// program's file) gives the defaults, and an unwritable one only loses
// the memory: neither shows a message.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/checkbox.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/radiobut.h>
#include <wx/sstream.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/wfstream.h>

#include "dialog/file_names.h"
#include "dialog/form_settings.h"
#include "dialog/plaitwork_dialog.h"
#include "job/utf8_text.h"
#include "replace/whole_file.h"

namespace {

// The store is a few kilobytes; a larger file is not one.
const wxFileOffset kStoreSizeLimit = 1024 * 1024;
const long kStoreVersion = 1;

// One setting's key, its control and what its row says of its value.
struct FormKey {
    wxString key;
    SettingKind kind;
    bool nonzero;
    std::string defaultValue;  // as ValueText spells it
    wxWindow* control;
};

struct FormFields {
    std::vector<FormKey> settings;
    std::vector<std::pair<wxString, const SideControls*>> modes;
};

// Each setting under its job key ("/left/include", "/output"), kept as
// its control shows it; and each side's mode.
FormFields FieldsOf(const Plaitwork& dialog)
{
    FormFields fields;
    for (MergeSide side : kBothSides) {
        const wxString at = wxString("/") + SideName(side) + "/";
        const SideControls& controls = dialog.SideControlsOf(side);
        for (const SideSetting& setting : SideSettings())
            fields.settings.push_back({at + setting.key, setting.kind, setting.nonzero,
                                       setting.defaultValue,
                                       SideSettingControl(controls, setting.id)});
        fields.modes.push_back({at + "reads-file", &controls});
    }
    for (const MergeSetting& setting : MergeSettings())
        fields.settings.push_back({wxString("/") + setting.key, setting.kind, setting.nonzero,
                                   setting.defaultValue, dialog.MergeSettingControl(setting.id)});
    return fields;
}

// The store, or null when there is none or the file is not one.  It is
// read one byte to a character (ISO 8859-1), which never fails, so that a
// value that is not UTF-8 costs only its own key (ReadValue decodes each).
std::unique_ptr<wxFileConfig> ReadStore(const wxString& path)
{
    if (!wxFileName::FileExists(path))
        return nullptr;
    wxFFileInputStream file(path);
    if (!file.IsOk() || file.GetLength() > kStoreSizeLimit)
        return nullptr;
    wxMemoryOutputStream bytes;
    file.Read(bytes);
    std::string text(bytes.GetSize(), '\0');
    bytes.CopyTo(text.data(), text.size());
    // A text editor may have put a byte order mark before the first key.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    wxMemoryInputStream input(text.data(), text.size());
    auto store = std::make_unique<wxFileConfig>(input, wxConvISO8859_1);
    // wxFileConfig would expand $VARIABLES in values as it reads them.
    store->SetExpandEnvVars(false);
    wxString version;
    if (!store->Read("/version", &version) || version != wxString::Format("%ld", kStoreVersion))
        return nullptr;
    return store;
}

// The value of a key, decoded from UTF-8; false when the key is missing or
// its bytes are not UTF-8.
bool ReadValue(const wxFileConfig& store, const wxString& key, wxString& value)
{
    wxString bytes;
    if (!store.Read(key, &bytes))
        return false;
    const wxScopedCharBuffer raw = bytes.To8BitData();
    const std::string text(raw.data(), raw.length());
    if (!IsUtf8(text))
        return false;
    value = wxString::FromUTF8(text.data(), text.size());
    return true;
}

// Shows a value as the store keeps it: a field's text as typed, a check
// box's "1" or "0".
void ShowStored(const FormKey& key, const wxString& value)
{
    if (key.kind == SettingKind::Flag)
        static_cast<wxCheckBox*>(key.control)->SetValue(value == "1");
    else if (key.kind == SettingKind::Choice) {
        // A value that is none of the choice's is damage: the default.
        ShowValue(key.control, key.kind, value.utf8_string());
        if (ControlValue(key.control, key.kind).empty())
            ShowValue(key.control, key.kind, key.defaultValue);
    } else
        static_cast<wxTextCtrl*>(key.control)->SetValue(value);
}

}  // namespace

wxString Plaitwork::FormStorePath()
{
    // The XDG layout: $XDG_CONFIG_HOME, else ~/.config.
    wxStandardPaths& paths = wxStandardPaths::Get();
    paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
    wxString folder = paths.GetUserConfigDir();
    // A relative $XDG_CONFIG_HOME is to be ignored, as the XDG rules say;
    // wxWidgets would take it relative to the current folder.
    if (!wxIsAbsolutePath(folder))
        folder = wxGetHomeDir() + "/.config";
    return folder + "/plaitwork/form.ini";
}

void Plaitwork::RememberForm(const wxString& storePath)
{
    m_formStorePath = storePath;
    RestoreForm();
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        StoreForm();
        event.Skip();
    });
}

namespace {

// Whether a stored value can be shown in its control.  A count is kept as
// the user typed it, as names and texts are, even one that Go! would
// refuse ("0", "abc"): the form gives back what was left in it, and Go!
// says what is wrong.  So a count's value is damaged only when it is not
// text at all.
bool IsStoredText(const FormKey& key, const std::string& value)
{
    if (key.kind == SettingKind::Count)
        return IsValueText(SettingKind::Text, false, value);
    return IsValueText(key.kind, key.nonzero, value);
}

}  // namespace

void Plaitwork::RestoreForm()
{
    // wxLogNull keeps wxFileConfig's complaints about a damaged file from
    // the user.  (Another log target would flush the messages already
    // waiting, such as a missing icon's, before the dialog shows.)
    wxLogNull quiet;
    const std::unique_ptr<wxFileConfig> store = ReadStore(m_formStorePath);
    if (!store)
        return;  // the form stays as the dialog made it, every setting at its default
    const FormFields fields = FieldsOf(*this);
    for (const FormKey& key : fields.settings) {
        wxString value;
        if (ReadValue(*store, key.key, value) && IsStoredText(key, value.utf8_string()))
            ShowStored(key, value);
        else
            ShowValue(key.control, key.kind, key.defaultValue);
    }
    for (const auto& [key, side] : fields.modes) {
        wxString value;
        bool readsFile = SideRequest().fromFile;
        if (ReadValue(*store, key, value)
            && IsValueText(SettingKind::Flag, false, value.utf8_string()))
            readsFile = value == "1";
        // A radio value set from code sends no event: the mode operation
        // is called here, as the dialog's creation does.
        (readsFile ? side->fileRadio : side->headerFooterRadio)->SetValue(true);
        side->SetHeaderFooterMode(!readsFile);
    }
}

void Plaitwork::StoreForm() const
{
    wxLogNull quiet;
    const wxFileName path(m_formStorePath);
    // The form holds file names and header texts: the folders made for it
    // are the user's alone, as the XDG rules ask (0700); a folder that is
    // there already, ~/.config say, keeps its mode.
    if (!wxFileName::Mkdir(path.GetPath(), 0700, wxPATH_MKDIR_FULL))
        return;
    // Made afresh, not read from the file there: a damaged store is
    // replaced by a good one rather than carried on from close to close.
    wxStringInputStream nothing(wxEmptyString);
    wxFileConfig store(nothing);
    // wxFileConfig would expand $VARIABLES in values as it reads them.
    store.SetExpandEnvVars(false);
    store.Write("/version", kStoreVersion);
    const FormFields fields = FieldsOf(*this);
    for (const FormKey& key : fields.settings) {
        if (key.kind == SettingKind::Flag) {
            store.Write(key.key, static_cast<const wxCheckBox*>(key.control)->GetValue() ? 1L : 0L);
        } else if (key.kind == SettingKind::Choice) {
            store.Write(key.key, wxString::FromUTF8(ControlValue(key.control, key.kind)));
        } else {
            store.Write(key.key, static_cast<const wxTextCtrl*>(key.control)->GetValue());
        }
    }
    for (const auto& [key, side] : fields.modes)
        store.Write(key, side->fileRadio->GetValue() ? 1L : 0L);
    wxMemoryOutputStream bytes;
    if (!store.Save(bytes))
        return;
    std::string text(bytes.GetSize(), '\0');
    bytes.CopyTo(text.data(), text.size());
    // Replaced as every file Plaitwork writes is: whole or not at all, and
    // a folder or other non-file in its place is left alone; readable by
    // the user alone.
    WriteFileWhole(FileNameBytes(m_formStorePath), text, FileAccess::OwnerOnly);
}
