// Entry point: the framework creates the one PlaitworkApp and runs it.
#include "app/plaitwork_app.h"

wxIMPLEMENT_APP(PlaitworkApp);
