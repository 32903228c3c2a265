// Files dropped from a file manager onto the dialog.  A drop target hands
// the local path of the first dropped file to a receiver; anything that is
// not a local file is ignored.
//
// File managers offer a dragged file as a URI list (text/uri-list), as
// plain text holding the URI, or both.  The target takes either, so that a
// drag that offers only text still works, and so that a URI never ends up
// as text in a field.
#ifndef PLAITWORK_FILE_DROP_TARGET_H
#define PLAITWORK_FILE_DROP_TARGET_H

#include <functional>
#include <string>

#include <wx/dnd.h>

class wxCustomDataObject;
class wxTextDataObject;
class wxWindow;

// The local path named by the first entry of dropped text: a "file:" URI
// (file:///path, file://localhost/path, file://<this machine>/path or
// file:/path) with its
// percent-escapes decoded, as bytes in the file system's encoding.  Lines
// of a URI list after the first entry, and comment lines ("#"), are
// skipped.  Empty when the text names no local file: another scheme,
// another host, a malformed escape, an escaped NUL, or no absolute path.
std::string LocalPathFromDroppedText(const std::string& text);

class FileDropTarget : public wxDropTarget {
public:
    using Receiver = std::function<void(const wxString& path)>;

    // window is the control the target is set on (it then owns the
    // target); receiver gets the path of each drop that names a file.
    FileDropTarget(wxWindow* window, Receiver receiver);

    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult defaultResult) override;

    // What OnData does once the data object holds the dropped data: finds
    // the first file and passes it on.  Returns defaultResult when a file
    // was taken, wxDragNone otherwise.
    wxDragResult TakeReceivedData(wxDragResult defaultResult);

private:
    // The path of the first file in the received data, or empty.
    wxString FirstDroppedFile() const;

    wxWindow* m_window;
    Receiver m_receiver;
    // Owned by the composite data object, which the target owns.
    wxCustomDataObject* m_files;  // the URI list's bytes
    wxTextDataObject* m_text;
};

#endif
