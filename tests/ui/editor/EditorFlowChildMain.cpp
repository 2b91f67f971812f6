// A helper program the editor flow tests start as a separate process, for what cannot happen
// inside the test process: saving presets as an unprivileged user (read-only folders mean
// nothing to root). It prints what it finds as key=value lines.
#include <juce_events/juce_events.h>

#include <iostream>
#include <unistd.h>

namespace
{
void print (const juce::String& key, const juce::var& value)
{
    std::cout << key << "=" << value.toString() << std::endl;
}

int run (const juce::StringArray& args)
{
    const auto& command = args[0];

    if (command == "whoami")
    {
        print ("uid", (int) getuid());
        return 0;
    }

    std::cerr << "unknown command: " << command << std::endl;
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    if (args.isEmpty())
        return 2;

    juce::ScopedJuceInitialiser_GUI juce;
    return run (args);
}
