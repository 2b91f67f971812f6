// qel-artwork: draws the editor's four knob images and its background into a folder,
// optionally with a preview of the background and knobs as the editor shows them.
//
//   qel-artwork <output-folder> <fonts-folder> [--preview <file.png>] [--preview-scale <factor>] [--preview-area x,y,w,h] [--bare]
//
// Everything is drawn from fixed seeds, so running it twice writes identical files.

#include "ArtworkFonts.h"
#include "BackgroundArtwork.h"
#include "KnobArtwork.h"
#include "PreviewRenderer.h"

#include <iostream>

namespace
{
    // Prints the message with the tool's name on standard error and returns 1, so each caller can
    // hand it straight back as main's exit status.
    int fail (const juce::String& message)
    {
        std::cerr << "qel-artwork: " << message << std::endl;
        return 1;
    }

    // Written next to the target first and then moved over it, so a failed run never leaves half a PNG.
    bool writePng (const juce::Image& image, const juce::File& target)
    {
        juce::TemporaryFile temporary (target);

        {
            // The stream lives in its own block so it is closed before the temporary file is moved
            // over the target; any early return leaves the target untouched, and the TemporaryFile
            // removes its file when it goes out of scope.
            juce::FileOutputStream stream (temporary.getFile());

            if (! stream.openedOk())
                return false;

            juce::PNGImageFormat png;

            if (! png.writeImageToStream (image, stream))
                return false;

            // Flushing before checking the status catches write errors still held in the stream's
            // buffer.
            stream.flush();

            if (stream.getStatus().failed())
                return false;
        }

        return temporary.overwriteTargetFileWithTemporary();
    }

    // Relative arguments are taken from the current working directory, while absolute paths come
    // back as given.
    juce::File fileFromArgument (const juce::String& argument)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (argument);
    }
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray positional;
    juce::File previewFile;
    artwork::PreviewOptions previewOptions;

    // Options that take a value consume the next argument with ++i. If such an option is the last
    // argument, its test fails, it falls through to the "--" branch and is reported as unknown.
    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);

        if (argument == "--preview" && i + 1 < argc)
            previewFile = fileFromArgument (argv[++i]);
        else if (argument == "--preview-scale" && i + 1 < argc)
            previewOptions.scale = juce::jlimit (0.5f, 4.0f, juce::String (argv[++i]).getFloatValue());
        else if (argument == "--preview-area" && i + 1 < argc)
        {
            juce::StringArray numbers;
            // For example "10,20,300,200" gives four tokens. A non-numeric token reads as 0 rather
            // than failing.
            numbers.addTokens (argv[++i], ",", {});

            if (numbers.size() != 4)
                return fail ("--preview-area wants x,y,width,height in editor pixels");

            previewOptions.area = { numbers[0].getFloatValue(), numbers[1].getFloatValue(), numbers[2].getFloatValue(), numbers[3].getFloatValue() };
        }
        else if (argument == "--bare")
            previewOptions.withStandIns = false;
        else if (argument.startsWith ("--"))
            return fail ("unknown option " + argument);
        else
            positional.add (argument);
    }

    // Exactly two arguments that are not options are needed, in the order output folder, then
    // fonts folder.
    if (positional.size() != 2)
        return fail ("usage: qel-artwork <output-folder> <fonts-folder> [--preview <file.png>] [--preview-scale <factor>] [--preview-area x,y,w,h] [--bare]");

    const auto outputFolder = fileFromArgument (positional[0]);
    const auto fontFolder = fileFromArgument (positional[1]);

    const auto fonts = artwork::ArtworkFonts::load (fontFolder);

    // Checked before anything is drawn, so missing fonts leave the output folder as it was.
    if (! fonts.isComplete())
        return fail ("cannot load " + fonts.describeMissing() + " from " + fontFolder.getFullPathName() + " (run tools/fetch-fonts.sh)");

    if (! outputFolder.createDirectory())
        return fail ("cannot create " + outputFolder.getFullPathName());

    // Every finish's image is kept here as well as written, so the preview can draw the same
    // images that went to disk.
    artwork::KnobImages knobs;

    for (const auto finish : { artwork::layout::KnobFinish::red, artwork::layout::KnobFinish::orange,
                               artwork::layout::KnobFinish::black, artwork::layout::KnobFinish::white })
    {
        knobs[finish] = artwork::renderKnob (artwork::lookFor (finish));
        const auto target = outputFolder.getChildFile (artwork::fileNameFor (finish));

        // The first failed write stops the run, so later knobs and the background are not written.
        if (! writePng (knobs[finish], target))
            return fail ("cannot write " + target.getFullPathName());
    }

    const auto background = artwork::renderBackground (fonts);
    const auto backgroundFile = outputFolder.getChildFile ("QEL_BG.png");

    if (! writePng (background, backgroundFile))
        return fail ("cannot write " + backgroundFile.getFullPathName());

    // previewFile stays the default empty File unless --preview was given, so no preview is drawn
    // without it.
    if (previewFile != juce::File())
    {
        // The preview's folder is created first; if that fails, the preview is neither rendered
        // nor written.
        if (! previewFile.getParentDirectory().createDirectory() || ! writePng (artwork::renderPreview (background, knobs, fonts, previewOptions), previewFile))
            return fail ("cannot write " + previewFile.getFullPathName());
    }

    return 0;
}
