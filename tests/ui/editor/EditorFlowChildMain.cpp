// A helper program the editor flow tests start as a separate process, for what cannot happen
// inside the test process: saving a preset through the editor as an unprivileged user (folders
// that are read-only mean nothing to root) and under a file-size limit. It prints what it finds
// as key=value lines.
#include "engine/QelAudioProcessor.h"
#include "tests/support/MessagePump.h"
#include "ui/editor/QelAudioProcessorEditor.h"
#include "ui/toolkit/DialogContents.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
    void print (const juce::String& key, const juce::var& value)
    {
        std::cout << key << "=" << value.toString().replace ("\n", "\\n") << std::endl;
    }

    // Later writes beyond the limit fail with EFBIG instead of ending the process.
    void limitFileSize (const juce::String& bytes)
    {
        std::signal (SIGXFSZ, SIG_IGN);
        const auto limit = (rlim_t) bytes.getLargeIntValue();
        const rlimit fileSize { limit, limit };
        setrlimit (RLIMIT_FSIZE, &fileSize);
    }

    template <typename ContentType>
    ContentType* openDialog (juce::Component& editor)
    {
        for (int i = editor.getNumChildComponents(); --i >= 0;)
            if (auto* host = dynamic_cast<VelquinDialog::EmbeddedDialogHost*> (editor.getChildComponent (i)))
                return dynamic_cast<ContentType*> (host->getContent());

        return nullptr;
    }

    // editor-save <base folder> <name> [file size limit]: opens the editor over presets below
    // <base folder>/.config (main points the application-data folder there), saves the live state under the name through the save dialog and
    // reports the message dialog that follows, if any.
    int saveThroughEditor (const juce::String& name, const juce::String& fileSizeLimit)
    {
        QelAudioProcessor processor;
        QelAudioProcessorEditor editor (processor);
        qel::test::pumpMessages();

        if (fileSizeLimit.isNotEmpty())
            limitFileSize (fileSizeLimit);

        editor.showSavePresetDialog();
        auto* nameDialog = openDialog<VelquinDialog::PresetNameContent> (editor);

        if (nameDialog == nullptr)
            return 3;

        nameDialog->textField.setText (name, true);
        nameDialog->confirmButton.triggerClick();
        qel::test::pumpMessages();

        // Replacing a preset of the same name is confirmed, as the user would.
        for (int i = 0; i < 2; ++i)
            if (auto* question = openDialog<VelquinDialog::ConfirmContent> (editor); question != nullptr && question->titleLabel.getText() == "Overwrite Preset")
            {
                question->okButton.triggerClick();
                qel::test::pumpMessages();
            }

        if (auto* message = openDialog<VelquinDialog::ConfirmContent> (editor))
        {
            print ("title", message->titleLabel.getText());
            print ("message", message->messageLabel.getText());
        }

        print ("liveId", editor.slotCopies.slotPresetIdCopy (editor.liveSlot()));
        print ("presetsRoot", processor.presetManager->presetsRoot.getFullPathName());
        return 0;
    }

    int run (const juce::StringArray& args)
    {
        const auto& command = args[0];

        if (command == "whoami")
        {
            print ("uid", (int) getuid());
            return 0;
        }

        if (command == "editor-save" && args.size() >= 3)
            return saveThroughEditor (args[2], args[3]);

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

    // The presets live below the base folder the test gives; an unprivileged user could not
    // reach the test's own display, and the editor needs none without a window.
    if (args[0] == "editor-save" && args.size() >= 2)
    {
        setenv ("HOME", args[1].toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", (args[1] + "/.config").toRawUTF8(), 1);
        unsetenv ("DISPLAY");
    }

    juce::ScopedJuceInitialiser_GUI juce;
    return run (args);
}
