#include "state/slots/BaselineList.h"

#include "engine/parameters/ParameterLayout.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace BaselineList
{
    juce::String format (const Values& values)
    {
        // A stream rather than juce::String (double, 9): JUCE prints into a 48-character buffer
        // and would cut off a restored value as large as a float allows.
        std::ostringstream out;
        out.imbue (std::locale::classic());
        out << std::fixed << std::setprecision (9);

        for (size_t i = 0; i < values.size(); ++i)
        {
            if (i > 0)
                out << ',';

            out << (double) values[i];
        }

        return juce::String (out.str());
    }

    Values parse (const juce::String& text)
    {
        Values values {};
        size_t next = 0;

        for (const auto& item : juce::StringArray::fromTokens (text, ",", {}))
        {
            const auto trimmed = item.trim();

            if (trimmed.isEmpty())
                continue;

            // A number too large for a float is not one the plug-in wrote; it reads as 0 like
            // any other item that is not a number.
            const auto value = parseParameterValueText (trimmed);
            values[next] = std::isfinite (value) ? value : 0.0f;

            if (++next == values.size())
                break;
        }

        return values;
    }
} // namespace BaselineList
