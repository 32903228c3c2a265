/*
 * Converts names with wxWidgets' file-name encoding; both directions stop at the first NUL.
 */
#include "dialog/file_names.h"

#include <wx/strconv.h>

std::string FileNameBytes(const wxString& name)
{
    const wxCharBuffer bytes = name.fn_str();
    // A failed conversion gives null, which std::string cannot be built from.
    return bytes.data() ? std::string(bytes.data()) : std::string();
}

wxString FileNameText(const std::string& bytes)
{
    return wxString(bytes.c_str(), *wxConvFileName);
}
