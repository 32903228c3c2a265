// Single-line fields whose room for text grows with the text size:
// GDK_DPI_SCALE=2 (or a screen set to a higher resolution for text) makes
// every font twice as large, and a field of a fixed width would then show
// half as many characters.
#ifndef PLAITWORK_DIALOG_TEXT_SIZED_FIELDS_H
#define PLAITWORK_DIALOG_TEXT_SIZED_FIELDS_H

class wxTextCtrl;
class wxWindow;

// The fields' widths at the normal text size (8 pixels a character).
constexpr int kNameFieldWidth = 124;   // a file's name, a header or footer
constexpr int kShortFieldWidth = 80;   // a separator, a pad-with text
constexpr int kCountFieldWidth = 97;   // a count of lines: wxWidgets' own width
constexpr int kNumberFieldWidth = 60;  // the first round's number

// Makes the field `width` pixels wide at the normal text size, its room
// for text (inside GTK's frame, which stays as it is) grown in step with
// the font, so that it shows as many characters at any text size.  The
// height is the platform's (and the font's, see FitHeightToFont).
void FitWidthToTextSize(wxTextCtrl* text, int width);

// Where `window`, laid out by its sizer, would be wider than its screen's
// work area: takes back as little of the growth of its fields as makes it
// fit, the same share from each, down to their widths at the normal size.
void NarrowTextSizedFieldsToFit(wxWindow* window);

#endif
