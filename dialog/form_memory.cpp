// The remembered form: every field's text exactly as typed, both modes'
// fields, the check boxes, the modes and the output name, kept with
// wxFileConfig in $XDG_CONFIG_HOME/plaitwork/ (else ~/.config/plaitwork/).
// Stored when the dialog closes, restored when the program starts, in a
// file (0600) and folders (0700) that are the user's alone.  A
// missing or damaged store gives the empty form and an unwritable one only
// loses the memory: neither shows a message.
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
#include "replace/whole_file.h"

namespace {

// The store is a few kilobytes; a larger file is not one.
const wxFileOffset kStoreSizeLimit = 1024 * 1024;
const long kStoreVersion = 1;

struct FormFields {
    std::vector<std::pair<wxString, wxTextCtrl*>> texts;
    std::vector<std::pair<wxString, wxCheckBox*>> checks;
    std::vector<std::pair<wxString, const SideControls*>> modes;
};

// Each setting under its job key ("/left/include", "/output"), kept as
// its control shows it; and each side's mode.
FormFields FieldsOf(const Plaitwork& dialog)
{
    FormFields fields;
    const auto add = [&fields](const wxString& key, SettingKind kind, wxWindow* control) {
        if (kind == SettingKind::Flag)
            fields.checks.push_back({key, static_cast<wxCheckBox*>(control)});
        else
            fields.texts.push_back({key, static_cast<wxTextCtrl*>(control)});
    };
    for (int side = 0; side < 2; ++side) {
        const wxString at = wxString("/") + kSideNames[side] + "/";
        const SideControls& controls = dialog.SideControlsOf(side);
        for (const SideSetting& setting : SideSettings())
            add(at + setting.key, setting.kind, SideSettingControl(controls, setting.id));
        fields.modes.push_back({at + "reads-file", &controls});
    }
    for (const MergeSetting& setting : MergeSettings())
        add(wxString("/") + setting.key, setting.kind, dialog.MergeSettingControl(setting.id));
    return fields;
}

// The keys of settings added since the store's first version.
bool IsAddedLater(const wxString& key)
{
    return key == "/pad-shorter";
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

void Plaitwork::RestoreForm()
{
    wxLogNull quiet;
    if (!wxFileName::FileExists(m_formStorePath))
        return;
    wxFFileInputStream file(m_formStorePath);
    if (!file.IsOk() || file.GetLength() > kStoreSizeLimit)
        return;
    // wxLogNull keeps wxFileConfig's complaints about a damaged file from
    // the user; a damaged file then lacks keys, or has wrong values, and
    // is not restored.  (Another log target would flush the messages
    // already waiting, such as a missing icon's, before the dialog shows.)
    std::unique_ptr<wxFileConfig> store;
    {
        wxStringOutputStream text;
        file.Read(text);
        wxStringInputStream input(text.GetString());
        store = std::make_unique<wxFileConfig>(input);
    }
    store->SetExpandEnvVars(false);

    // Every key there and of the right kind, or nothing is restored.
    const FormFields fields = FieldsOf(*this);
    long version = 0;
    bool complete = store->Read("/version", &version) && version == kStoreVersion;
    std::vector<wxString> texts;
    std::vector<bool> checks;
    for (const auto& [key, control] : fields.texts) {
        wxString value;
        complete = complete && store->Read(key, &value);
        texts.push_back(value);
    }
    for (const auto& [key, control] : fields.checks) {
        long value = -1;
        // A store written before a setting existed lacks its key: the
        // setting keeps its first value, and the rest is restored.
        if (!store->HasEntry(key) && IsAddedLater(key))
            value = control->GetValue() ? 1 : 0;
        else
            complete = complete && store->Read(key, &value) && (value == 0 || value == 1);
        checks.push_back(value == 1);
    }
    std::vector<bool> readsFile;
    for (const auto& [key, side] : fields.modes) {
        long value = -1;
        complete = complete && store->Read(key, &value) && (value == 0 || value == 1);
        readsFile.push_back(value == 1);
    }
    if (!complete)
        return;

    for (std::size_t i = 0; i < texts.size(); ++i)
        fields.texts[i].second->SetValue(texts[i]);
    for (std::size_t i = 0; i < checks.size(); ++i)
        fields.checks[i].second->SetValue(checks[i]);
    // A radio value set from code sends no event: the mode operation is
    // called here, as the dialog's creation does.
    for (std::size_t i = 0; i < readsFile.size(); ++i) {
        const SideControls& side = *fields.modes[i].second;
        (readsFile[i] ? side.fileRadio : side.headerFooterRadio)->SetValue(true);
        side.SetHeaderFooterMode(!readsFile[i]);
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
    for (const auto& [key, control] : fields.texts)
        store.Write(key, control->GetValue());
    for (const auto& [key, control] : fields.checks)
        store.Write(key, control->GetValue() ? 1L : 0L);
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
