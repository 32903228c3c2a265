#include "dialog/form_settings.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clntdata.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "dialog/file_names.h"
#include "dialog/plaitwork_dialog.h"
#include "dialog/side_controls.h"

wxWindow* SideSettingControl(const SideControls& side, SideSettingId id)
{
    // No default: a new setting without its control does not compile.
    switch (id) {
    case SideSettingId::File:
        return side.filenameText;
    case SideSettingId::Include:
        return side.includeText;
    case SideSettingId::Skip:
        return side.skipText;
    case SideSettingId::HeaderSkip:
        return side.headerSkipText;
    case SideSettingId::StripNewlines:
        return side.stripNewlinesCheck;
    case SideSettingId::Header:
        return side.headerText;
    case SideSettingId::HeaderNewline:
        return side.headerNewlineCheck;
    case SideSettingId::Footer:
        return side.footerText;
    case SideSettingId::FooterNewline:
        return side.footerNewlineCheck;
    case SideSettingId::Quote:
        return side.quoteChoice;
    }
    return nullptr;
}

wxWindow* Plaitwork::MergeSettingControl(MergeSettingId id) const
{
    switch (id) {
    case MergeSettingId::Output:
        return m_outputFileText;
    case MergeSettingId::PadShorter:
        return m_padShorterCheck;
    case MergeSettingId::PadWith:
        return m_padWithText;
    case MergeSettingId::Separator:
        return m_separatorText;
    case MergeSettingId::BetweenRounds:
        return m_betweenRoundsText;
    case MergeSettingId::OutputHeader:
        return m_outputHeaderText;
    case MergeSettingId::OutputHeaderNewline:
        return m_outputHeaderNewlineCheck;
    case MergeSettingId::OutputFooter:
        return m_outputFooterText;
    case MergeSettingId::OutputFooterNewline:
        return m_outputFooterNewlineCheck;
    case MergeSettingId::NumberFrom:
        return m_numberFromText;
    case MergeSettingId::LineEnds:
        return m_lineEndsChoice;
    }
    return nullptr;
}

const SideControls& Plaitwork::SideControlsOf(MergeSide side) const
{
    return m_sides[side];
}

std::string ControlValue(const wxWindow* control, SettingKind kind)
{
    if (kind == SettingKind::Flag)
        return static_cast<const wxCheckBox*>(control)->GetValue() ? "1" : "0";
    if (kind == SettingKind::Choice) {
        // Each item holds its value; no item chosen (a remembered value
        // that is none of them) gives no value, which Go! refuses.
        const auto* choice = static_cast<const wxChoice*>(control);
        const int item = choice->GetSelection();
        if (item == wxNOT_FOUND)
            return std::string();
        const auto* value = static_cast<const wxStringClientData*>(
            choice->GetClientObject(static_cast<unsigned>(item)));
        return value->GetData().utf8_string();
    }
    // The wxString is kept in a local: the converted buffer may point into it.
    const wxString value = static_cast<const wxTextCtrl*>(control)->GetValue();
    if (kind == SettingKind::FileName)
        return FileNameBytes(value);
    return value.utf8_string();
}

void ShowValue(wxWindow* control, SettingKind kind, const std::string& value)
{
    if (kind == SettingKind::Flag) {
        static_cast<wxCheckBox*>(control)->SetValue(value == "1");
        return;
    }
    if (kind == SettingKind::Choice) {
        auto* choice = static_cast<wxChoice*>(control);
        choice->SetSelection(wxNOT_FOUND);
        for (unsigned item = 0; item < choice->GetCount(); ++item) {
            const auto* data =
                static_cast<const wxStringClientData*>(choice->GetClientObject(item));
            if (data->GetData().utf8_string() == value)
                choice->SetSelection(static_cast<int>(item));
        }
        return;
    }
    auto* text = static_cast<wxTextCtrl*>(control);
    if (kind == SettingKind::FileName)
        text->SetValue(FileNameText(value));
    else
        text->SetValue(wxString::FromUTF8(value));
}

void ShowDefaultValues(const Plaitwork& dialog)
{
    for (MergeSide side : kBothSides) {
        for (const SideSetting& setting : SideSettings())
            ShowValue(SideSettingControl(dialog.SideControlsOf(side), setting.id), setting.kind,
                      setting.defaultValue);
    }
    for (const MergeSetting& setting : MergeSettings())
        ShowValue(dialog.MergeSettingControl(setting.id), setting.kind, setting.defaultValue);
}

namespace {

// Reads the side's mode, and the values of that mode's controls alone.
void ReadSide(const SideControls& controls, SideRequest& values)
{
    values.fromFile = controls.fileRadio->GetValue();
    for (const SideSetting& setting : SideSettings()) {
        if (BelongsTo(setting.mode, values.fromFile))
            SetFromText(setting,
                        ControlValue(SideSettingControl(controls, setting.id), setting.kind),
                        values);
    }
}

// Shows the side's values and puts the side into its mode.  The controls
// of the mode the side is not in go back to their defaults, as the request
// says nothing about them.
void FillSide(const SideControls& controls, const SideRequest& values)
{
    for (const SideSetting& setting : SideSettings()) {
        const bool used = BelongsTo(setting.mode, values.fromFile);
        ShowValue(SideSettingControl(controls, setting.id), setting.kind,
                  used ? ValueText(setting, values) : setting.defaultValue);
    }
    // A radio value set from code sends no event: the mode operation is
    // called here, as the dialog's creation does.
    (values.fromFile ? controls.fileRadio : controls.headerFooterRadio)->SetValue(true);
    controls.SetHeaderFooterMode(!values.fromFile);
}

}  // namespace

RequestCheck Plaitwork::ReadMergeRequest(MergeRequest& request, const CheckOptions& options) const
{
    request = MergeRequest();
    for (MergeSide side : kBothSides)
        ReadSide(m_sides[side], SideOf(request, side));
    for (const MergeSetting& setting : MergeSettings()) {
        if (UsedBy(setting, request))
            SetFromText(setting, ControlValue(MergeSettingControl(setting.id), setting.kind),
                        request);
    }
    // Pad With is used only while the shorter file is padded, and its field
    // is enabled only then: what the greyed field still holds is kept in
    // the form, as the other mode's fields are, but no part of the merge.
    if (!request.padShorter)
        request.padWith.clear();
    return CheckMergeRequest(request, options);
}

void Plaitwork::FillForm(const MergeRequest& request)
{
    for (MergeSide side : kBothSides)
        FillSide(m_sides[side], SideOf(request, side));
    for (const MergeSetting& setting : MergeSettings())
        ShowValue(MergeSettingControl(setting.id), setting.kind, ValueText(setting, request));
}

// The check's result is dropped, so the request comes back even when the form does not pass;
// saving a job and copying the command line both start from it.
MergeRequest Plaitwork::FormRequest() const
{
    MergeRequest request;
    CheckOptions unchecked;
    unchecked.outputNameUnused = true;
    ReadMergeRequest(request, unchecked);
    return request;
}
