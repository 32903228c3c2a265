/*
 * Puts a text that a window draws itself into GTK's accessibility tree as an ATK object.
 * SetAccessibleTextSource builds that object, hangs it on the window's focus widget and wraps the
 * widget class's get_accessible call, so that GTK's request for the widget's accessible finds it.
 * From then on each AtkText call goes through SourceOf to the window's AccessibleTextSource, and
 * spans of characters, words and lines are worked out afresh from its content. Nothing is cached
 * here, so the window reports changes through the Notify functions after its source already gives
 * the new state. The remaining functions read the same tree back.
 */
#include "dialog/accessible_text.h"

#include <algorithm>
#include <vector>

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>
#include <wx/window.h>

// A widget's own accessible object that also is a text: GTK's accessible
// of a widget (states, place, focus) with the text interface on top.
// GObject's macros want C names.
struct PlaitworkTextAccessible {
    // Must stay the first member: GObject casts one pointer between this type and its parent
    // types.
    GtkWidgetAccessible parent;
    // Borrowed, not owned: the window clears it with SetAccessibleTextSource(window, nullptr)
    // before it goes.
    AccessibleTextSource* source;
};
struct PlaitworkTextAccessibleClass {
    GtkWidgetAccessibleClass parent;
};

// Declared ahead because the type macro below names it.
static void plaitwork_text_accessible_text_init(AtkTextIface* iface);

// Also generates plaitwork_text_accessible_get_type and plaitwork_text_accessible_parent_class,
// both used further down, and expects the class_init and init functions under this same prefix.
G_DEFINE_TYPE_WITH_CODE(PlaitworkTextAccessible, plaitwork_text_accessible,
                        GTK_TYPE_WIDGET_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, plaitwork_text_accessible_text_init))

namespace {

// A window wxWidgets draws itself takes the focus on its client area
// (m_wxwindow), inside the widget GetHandle() gives (with scroll bars, a
// GtkScrolledWindow); a native control has only the one.
GtkWidget* FocusWidgetOf(wxWindow* window)
{
    return window->m_wxwindow != nullptr ? window->m_wxwindow : window->m_widget;
}

AtkObject* AccessibleOf(wxWindow* window)
{
    GtkWidget* widget = FocusWidgetOf(window);
    return widget != nullptr ? gtk_widget_get_accessible(widget) : nullptr;
}

wxString FromAtk(const gchar* text)
{
    return text != nullptr ? wxString::FromUTF8(text) : wxString();
}

// The key under which a widget carries its own accessible object.
GQuark OwnAccessibleQuark()
{
    static const GQuark quark = g_quark_from_static_string("plaitwork-text-accessible");
    return quark;
}

// Null for a widget that SetAccessibleTextSource never gave a source.
PlaitworkTextAccessible* OwnAccessibleOf(GtkWidget* widget)
{
    return static_cast<PlaitworkTextAccessible*>(
        g_object_get_qdata(G_OBJECT(widget), OwnAccessibleQuark()));
}

// GTK makes a widget's accessible object by the widget's class, for every
// widget of that class.  The client area of a wxWidgets window is of one
// class for all of them, so the class's call is wrapped: a widget that has
// an accessible of its own gives that one, every other what GTK gives.
using GetAccessibleCall = AtkObject* (*)(GtkWidget*);
struct WrappedClass {
    gpointer widgetClass;
    GetAccessibleCall original;
};
// Entries are never removed, since a wrapped class stays wrapped for the rest of the run.
std::vector<WrappedClass>& WrappedClasses()
{
    static std::vector<WrappedClass> classes;
    return classes;
}

AtkObject* OwnOrGtkAccessible(GtkWidget* widget)
{
    if (PlaitworkTextAccessible* own = OwnAccessibleOf(widget))
        return ATK_OBJECT(own);
    // A class derived from a wrapped one inherits the wrapper: its nearest
    // wrapped ancestor holds the call to make.
    for (GType type = G_OBJECT_TYPE(widget); type != 0; type = g_type_parent(type)) {
        // Compares class pointers, the same ones WrapClassOf recorded. The walk starts at the
        // widget's own class, so a derived class wrapped on its own account is found before its
        // ancestor.
        const gpointer widgetClass = g_type_class_peek(type);
        for (const WrappedClass& wrapped : WrappedClasses())
            if (wrapped.widgetClass == widgetClass)
                return wrapped.original(widget);
    }
    return nullptr;
}

void WrapClassOf(GtkWidget* widget)
{
    GtkWidgetClass* widgetClass = GTK_WIDGET_GET_CLASS(widget);
    // True when this class was wrapped before, or took the wrapper over from a wrapped parent.
    // Recording it again would save the wrapper as its own original, and OwnOrGtkAccessible would
    // then call itself without end.
    if (widgetClass->get_accessible == OwnOrGtkAccessible)
        return;
    // The original call has to be saved before the next line overwrites it.
    WrappedClasses().push_back({widgetClass, widgetClass->get_accessible});
    widgetClass->get_accessible = OwnOrGtkAccessible;
}

// The source, while its widget and window are there.
AccessibleTextSource* SourceOf(gpointer accessible)
{
    auto* own = reinterpret_cast<PlaitworkTextAccessible*>(accessible);
    // A screen reader can hold a reference to the accessible after the widget is destroyed; GTK
    // has then cleared the widget here, and the source is no longer touched.
    if (gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible)) == nullptr)
        return nullptr;
    return own->source;
}

const wxString& ContentOf(gpointer accessible)
{
    // Static, so that the reference returned for a missing source stays valid.
    static const wxString none;
    const AccessibleTextSource* source = SourceOf(accessible);
    return source != nullptr ? source->AccessibleContent() : none;
}

// Character offsets into the content, with end exclusive; start == end is an empty span.
struct Span {
    long start;
    long end;
};

enum class Unit { Character, Word, Line };

bool IsBlank(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The character, word (with the blanks after it) or line (with its line
// end) at offset; an offset at the end gives the empty span there.
Span Around(const wxString& text, long offset, Unit unit)
{
    // For example, in "ab  cd\n" the word at offset 0 is {0, 4}, with both blanks, and the word at
    // offset 5 is {4, 7}, with the line end. In "ab\ncd" the line at offset 1 is {0, 3} and the
    // one at offset 4 is {3, 5}.
    const long length = static_cast<long>(text.length());
    if (offset >= length)
        return {length, length};
    if (offset < 0)
        offset = 0;
    const auto at = [&](long i) { return text[static_cast<std::size_t>(i)]; };
    Span span{offset, offset + 1};
    switch (unit) {
    case Unit::Character:
        break;
    case Unit::Word:
        while (span.start > 0 && !IsBlank(at(span.start - 1)))
            --span.start;
        // Starts at offset itself, not one past it, so that an offset on a blank just after a word
        // does not run on into the next word.
        span.end = offset;
        while (span.end < length && !IsBlank(at(span.end)))
            ++span.end;
        while (span.end < length && IsBlank(at(span.end)) && at(span.end) != '\n')
            ++span.end;
        // At most one line end is taken, so a word never reaches into the following line.
        if (span.end < length && at(span.end) == '\n')
            ++span.end;
        break;
    case Unit::Line:
        while (span.start > 0 && at(span.start - 1) != '\n')
            --span.start;
        // An offset on the '\n' belongs to the line it ends: in "ab\ncd" offset 2 gives {0, 3}.
        // Starting one further would run through the next line as well.
        span.end = offset;
        while (span.end < length && at(span.end) != '\n')
            ++span.end;
        // Takes in the '\n' found; a last line without one stops at the end of the text.
        if (span.end < length)
            ++span.end;
        break;
    }
    return span;
}

// The copy is made with g_strdup because the caller of an AtkText call frees the string with
// g_free.
gchar* Utf8Copy(const wxString& text, Span span)
{
    const wxString part = text.Mid(static_cast<std::size_t>(span.start),
                                   static_cast<std::size_t>(span.end - span.start));
    return g_strdup(part.utf8_str());
}

// Reports the span's bounds along with its text. The span must have been measured on the
// accessible's present content, which is read again here.
gchar* TextOfSpan(AtkText* accessible, Span span, gint* start, gint* end)
{
    *start = static_cast<gint>(span.start);
    *end = static_cast<gint>(span.end);
    return Utf8Copy(ContentOf(accessible), span);
}

// Word start and word end give the same span, and sentences are served as lines.
Unit UnitOfBoundary(AtkTextBoundary boundary)
{
    switch (boundary) {
    case ATK_TEXT_BOUNDARY_CHAR:
        return Unit::Character;
    case ATK_TEXT_BOUNDARY_WORD_START:
    case ATK_TEXT_BOUNDARY_WORD_END:
        return Unit::Word;
    default:
        return Unit::Line;
    }
}

// Sentences and paragraphs are served as lines.
Unit UnitOfGranularity(AtkTextGranularity granularity)
{
    switch (granularity) {
    case ATK_TEXT_GRANULARITY_CHAR:
        return Unit::Character;
    case ATK_TEXT_GRANULARITY_WORD:
        return Unit::Word;
    default:
        return Unit::Line;
    }
}

// A negative end means the end of the text. The end is clamped to no less than the start, so a
// reversed range such as 4 to 2 gives an empty string.
gchar* GetText(AtkText* accessible, gint start, gint end)
{
    const wxString& text = ContentOf(accessible);
    const long length = static_cast<long>(text.length());
    const long from = std::clamp<long>(start, 0, length);
    const long to = end < 0 ? length : std::clamp<long>(end, from, length);
    return Utf8Copy(text, {from, to});
}

gint GetCharacterCount(AtkText* accessible)
{
    return static_cast<gint>(ContentOf(accessible).length());
}

gunichar GetCharacterAtOffset(AtkText* accessible, gint offset)
{
    const wxString& text = ContentOf(accessible);
    if (offset < 0 || static_cast<std::size_t>(offset) >= text.length())
        return 0;
    return static_cast<gunichar>(text[static_cast<std::size_t>(offset)].GetValue());
}

gint GetCaretOffset(AtkText* accessible)
{
    const AccessibleTextSource* source = SourceOf(accessible);
    return source != nullptr ? static_cast<gint>(source->AccessibleCaret()) : 0;
}

// False when the source is gone or when the window refuses the move.
gboolean SetCaretOffset(AtkText* accessible, gint offset)
{
    AccessibleTextSource* source = SourceOf(accessible);
    return source != nullptr && source->MoveAccessibleCaret(offset);
}

gchar* GetStringAtOffset(AtkText* accessible, gint offset, AtkTextGranularity granularity,
                         gint* start, gint* end)
{
    const wxString& text = ContentOf(accessible);
    return TextOfSpan(accessible, Around(text, offset, UnitOfGranularity(granularity)), start, end);
}

gchar* GetTextAtOffset(AtkText* accessible, gint offset, AtkTextBoundary boundary, gint* start,
                       gint* end)
{
    const wxString& text = ContentOf(accessible);
    return TextOfSpan(accessible, Around(text, offset, UnitOfBoundary(boundary)), start, end);
}

// Steps to the character just before the present unit and takes the unit around that. In "ab\ncd"
// with lines, offset 4 lies in {3, 5}, so offset 2 is looked up and gives {0, 3}. In the first
// unit the result is empty.
gchar* GetTextBeforeOffset(AtkText* accessible, gint offset, AtkTextBoundary boundary, gint* start,
                           gint* end)
{
    const wxString& text = ContentOf(accessible);
    const Unit unit = UnitOfBoundary(boundary);
    const Span at = Around(text, offset, unit);
    const Span before = at.start > 0 ? Around(text, at.start - 1, unit) : Span{0, 0};
    return TextOfSpan(accessible, before, start, end);
}

// A unit's end is exclusive, so it is the first offset of the next one; after the last unit it is
// the text's length, which gives an empty span.
gchar* GetTextAfterOffset(AtkText* accessible, gint offset, AtkTextBoundary boundary, gint* start,
                          gint* end)
{
    const wxString& text = ContentOf(accessible);
    const Unit unit = UnitOfBoundary(boundary);
    return TextOfSpan(accessible, Around(text, Around(text, offset, unit).end, unit), start, end);
}

void GetCharacterExtents(AtkText* accessible, gint offset, gint* x, gint* y, gint* width,
                         gint* height, AtkCoordType coordinates)
{
    const AccessibleTextSource* source = SourceOf(accessible);
    // The source answers in screen coordinates; a missing source or an undrawn character gives an
    // empty box, which is passed on without any shift.
    wxRect box = source != nullptr ? source->AccessibleCharacterBox(offset) : wxRect();
    // From the screen to the window's or the parent's place where asked.
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
    if (!box.IsEmpty() && widget != nullptr && coordinates == ATK_XY_WINDOW) {
        gint left = 0, top = 0;
        if (GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(widget)))
            gdk_window_get_origin(window, &left, &top);
        // A box at (510, 320) in a window whose origin is (500, 300) becomes (10, 20).
        box.Offset(-left, -top);
    } else if (!box.IsEmpty() && coordinates != ATK_XY_SCREEN) {
        // What is left is a place relative to the parent, found from the parent's own extents on
        // the screen.
        AtkObject* parent = atk_object_get_parent(ATK_OBJECT(accessible));
        gint left = 0, top = 0, w = 0, h = 0;
        if (parent != nullptr && ATK_IS_COMPONENT(parent))
            atk_component_get_extents(ATK_COMPONENT(parent), &left, &top, &w, &h, ATK_XY_SCREEN);
        box.Offset(-left, -top);
    }
    *x = box.x;
    *y = box.y;
    *width = box.width;
    *height = box.height;
}

// The text offers a caret but no selection, so GetSelection has nothing to return for any index.
gint GetSelectionCount(AtkText*)
{
    return 0;
}

gchar* GetSelection(AtkText*, gint, gint* start, gint* end)
{
    *start = *end = 0;
    return nullptr;
}

}  // namespace

static void plaitwork_text_accessible_text_init(AtkTextIface* iface)
{
    iface->get_text = GetText;
    iface->get_character_count = GetCharacterCount;
    iface->get_character_at_offset = GetCharacterAtOffset;
    iface->get_caret_offset = GetCaretOffset;
    iface->set_caret_offset = SetCaretOffset;
    iface->get_string_at_offset = GetStringAtOffset;
    iface->get_text_at_offset = GetTextAtOffset;
    iface->get_text_before_offset = GetTextBeforeOffset;
    iface->get_text_after_offset = GetTextAfterOffset;
    iface->get_character_extents = GetCharacterExtents;
    iface->get_n_selections = GetSelectionCount;
    iface->get_selection = GetSelection;
}

// A text a reader may go through but not change, of many lines.
static AtkStateSet* plaitwork_text_accessible_ref_state_set(AtkObject* accessible)
{
    // The parent class supplies the widget's own states, such as focus; the set it returns is
    // passed on to the caller with the two states added.
    AtkStateSet* states =
        ATK_OBJECT_CLASS(plaitwork_text_accessible_parent_class)->ref_state_set(accessible);
    atk_state_set_add_state(states, ATK_STATE_MULTI_LINE);
    atk_state_set_add_state(states, ATK_STATE_READ_ONLY);
    return states;
}

static void plaitwork_text_accessible_class_init(PlaitworkTextAccessibleClass* klass)
{
    ATK_OBJECT_CLASS(klass)->ref_state_set = plaitwork_text_accessible_ref_state_set;
}

static void plaitwork_text_accessible_init(PlaitworkTextAccessible* accessible)
{
    // Until SetAccessibleTextSource assigns the source, text calls find none and answer with an
    // empty text.
    accessible->source = nullptr;
}

// Writes to whichever accessible object the widget gives at the time. The first
// SetAccessibleTextSource with a source puts a new object in its place, and a name set before that
// stays on GTK's old one.
void SetAccessibleText(wxWindow* window, const wxString& name, const wxString& text)
{
    AtkObject* accessible = AccessibleOf(window);
    if (accessible == nullptr)
        return;
    atk_object_set_name(accessible, name.utf8_str());
    atk_object_set_description(accessible, text.utf8_str());
}

void SetAccessibleTextSource(wxWindow* window, AccessibleTextSource* source)
{
    GtkWidget* widget = FocusWidgetOf(window);
    if (widget == nullptr)
        return;
    // The object is kept and only its source changes, so references a screen reader holds stay
    // good. Passing nullptr comes this way too and leaves an empty text.
    if (PlaitworkTextAccessible* own = OwnAccessibleOf(widget)) {
        own->source = source;
        return;
    }
    if (source == nullptr)
        return;
    WrapClassOf(widget);
    // Made as GTK makes a widget's accessible object.
    auto* own = static_cast<PlaitworkTextAccessible*>(
        g_object_new(plaitwork_text_accessible_get_type(), "widget", widget, nullptr));
    own->source = source;
    // The widget takes over the reference from g_object_new and drops it when its data is cleared.
    g_object_set_qdata_full(G_OBJECT(widget), OwnAccessibleQuark(), own, g_object_unref);
    atk_object_initialize(ATK_OBJECT(own), widget);
    atk_object_set_role(ATK_OBJECT(own), ATK_ROLE_TEXT);
}

// Call it once the source already gives the new text, as only the old one is passed in. Replacing
// "ab\n" by "c\n" reports 3 characters removed at 0, then 2 inserted at 0; an empty side is not
// reported.
void NotifyAccessibleTextReplaced(wxWindow* window, const wxString& oldText)
{
    GtkWidget* widget = FocusWidgetOf(window);
    PlaitworkTextAccessible* own = widget != nullptr ? OwnAccessibleOf(widget) : nullptr;
    if (own == nullptr || own->source == nullptr)
        return;
    const wxString& text = own->source->AccessibleContent();
    if (!oldText.empty())
        g_signal_emit_by_name(own, "text-remove", 0, static_cast<gint>(oldText.length()),
                              static_cast<const char*>(oldText.utf8_str()));
    if (!text.empty())
        g_signal_emit_by_name(own, "text-insert", 0, static_cast<gint>(text.length()),
                              static_cast<const char*>(text.utf8_str()));
}

// The new offset is read from the source, so the window moves its caret first and calls this
// afterwards.
void NotifyAccessibleCaretMoved(wxWindow* window)
{
    GtkWidget* widget = FocusWidgetOf(window);
    PlaitworkTextAccessible* own = widget != nullptr ? OwnAccessibleOf(widget) : nullptr;
    if (own == nullptr || own->source == nullptr)
        return;
    g_signal_emit_by_name(own, "text-caret-moved",
                          static_cast<gint>(own->source->AccessibleCaret()));
}

wxString AccessibleName(wxWindow* window)
{
    AtkObject* accessible = AccessibleOf(window);
    return accessible != nullptr ? FromAtk(atk_object_get_name(accessible)) : wxString();
}

wxString AccessibleDescription(wxWindow* window)
{
    AtkObject* accessible = AccessibleOf(window);
    return accessible != nullptr ? FromAtk(atk_object_get_description(accessible)) : wxString();
}

wxString AccessibleRoleName(wxWindow* window)
{
    AtkObject* accessible = AccessibleOf(window);
    return accessible != nullptr ? FromAtk(atk_role_get_name(atk_object_get_role(accessible)))
                                 : wxString();
}

wxString AccessibleTextOf(wxWindow* window)
{
    AtkObject* accessible = AccessibleOf(window);
    if (accessible == nullptr || !ATK_IS_TEXT(accessible))
        return wxString();
    // An end of -1 asks for the whole text; the string returned is ours to free once FromAtk has
    // copied it.
    gchar* text = atk_text_get_text(ATK_TEXT(accessible), 0, -1);
    const wxString result = FromAtk(text);
    g_free(text);
    return result;
}

// Gives -1 where the window has no text interface, which tells that apart from a caret at 0.
long AccessibleCaretOf(wxWindow* window)
{
    AtkObject* accessible = AccessibleOf(window);
    if (accessible == nullptr || !ATK_IS_TEXT(accessible))
        return -1;
    return atk_text_get_caret_offset(ATK_TEXT(accessible));
}
