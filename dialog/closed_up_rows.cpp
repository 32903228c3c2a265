/*
 * Walks a sizer tree recursively, clearing vertical border flags on windows only.
 */
#include "dialog/closed_up_rows.h"

#include <wx/sizer.h>

void CloseUpRows(wxSizer* sizer, int rowGap)
{
    if (wxFlexGridSizer* grid = dynamic_cast<wxFlexGridSizer*>(sizer))
        grid->SetVGap(rowGap);
    for (wxSizerItem* item : sizer->GetChildren()) {
        // Spacers match neither test, so they keep their height.
        if (item->IsWindow())
            item->SetFlag(item->GetFlag() & ~(wxTOP | wxBOTTOM));
        else if (item->IsSizer())
            CloseUpRows(item->GetSizer(), rowGap);
    }
}
