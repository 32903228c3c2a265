#include "dialog/help_page_colours.h"

#include <cmath>
#include <regex>
#include <string>

#include <wx/html/htmlproc.h>
#include <wx/html/htmlwin.h>
#include <wx/settings.h>

namespace {

// The least contrast of text on its background that the accessibility
// guidelines (WCAG 2, level AA) accept for body text.
constexpr double kReadableContrast = 4.5;

double Linear(unsigned char channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const wxColour& colour)
{
    return 0.2126 * Linear(colour.Red()) + 0.7152 * Linear(colour.Green())
           + 0.0722 * Linear(colour.Blue());
}

// `share` of the way from `from` to `to`.
unsigned char ChannelBetween(unsigned char from, unsigned char to, double share)
{
    return static_cast<unsigned char>(std::lround(from + (to - from) * share));
}

wxColour Between(const wxColour& from, const wxColour& to, double share)
{
    return wxColour(ChannelBetween(from.Red(), to.Red(), share),
                    ChannelBetween(from.Green(), to.Green(), share),
                    ChannelBetween(from.Blue(), to.Blue(), share));
}

// A colour the page names, as far from the text colour toward the
// background, channel by channel, as it stands from black toward white.
wxColour OnThemeScale(const wxColour& written, const PageColours& colours)
{
    const wxColour& text = colours.text;
    const wxColour& background = colours.background;
    return wxColour(ChannelBetween(text.Red(), background.Red(), written.Red() / 255.0),
                    ChannelBetween(text.Green(), background.Green(), written.Green() / 255.0),
                    ChannelBetween(text.Blue(), background.Blue(), written.Blue() / 255.0));
}

std::string Hex(const wxColour& colour)
{
    return colour.GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
}

// Runs every page the window is given through InPageColours, with the
// theme's colours as they are when the page is opened.
class ThemeColoursProcessor : public wxHtmlProcessor {
public:
    wxString Process(const wxString& page) const override
    {
        return InPageColours(page, ThemePageColours());
    }
};

}  // namespace

double ContrastRatio(const wxColour& a, const wxColour& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

PageColours ThemePageColours()
{
    PageColours colours;
    colours.text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    colours.background = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    colours.link = wxSystemSettings::GetColour(wxSYS_COLOUR_HOTLIGHT);
    // Adwaita's dark link colour, for one, stands only 3.6 times apart from
    // its background.  A tenth at a time toward the text keeps its hue as
    // long as it can.
    const wxColour themeLink = colours.link;
    for (int tenths = 1;
         tenths <= 10 && ContrastRatio(colours.link, colours.background) < kReadableContrast;
         ++tenths)
        colours.link = Between(themeLink, colours.text, tenths / 10.0);
    return colours;
}

wxString InPageColours(const wxString& page, const PageColours& colours)
{
    const std::string source = page.utf8_string();

    // Each colour the page names, on the theme's scale.
    static const std::regex named("(\\b(?:bg)?color\\s*=\\s*\")#([0-9a-f]{6})\"",
                                  std::regex::icase);
    std::string out;
    auto from = source.cbegin();
    for (std::sregex_iterator it(source.begin(), source.end(), named), end; it != end; ++it) {
        const std::smatch& match = *it;
        out.append(from, match[0].first);
        const unsigned long value = std::stoul(match[2].str(), nullptr, 16);
        const wxColour written((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
        out += match[1].str() + Hex(OnThemeScale(written, colours)) + "\"";
        from = match[0].second;
    }
    out.append(from, source.cend());

    // The body's own colours come first, so they win over any it names.
    static const std::regex body("<body(?=[\\s>])", std::regex::icase);
    out =
        std::regex_replace(out, body,
                           "$& text=\"" + Hex(colours.text) + "\" bgcolor=\""
                               + Hex(colours.background) + "\" link=\"" + Hex(colours.link) + "\"",
                           std::regex_constants::format_first_only);
    return wxString::FromUTF8(out);
}

void ShowPagesInThemeColours(wxHtmlWindow* window)
{
    // The window owns its processors.
    window->AddProcessor(new ThemeColoursProcessor);
    window->SetHTMLBackgroundColour(ThemePageColours().background);
}
