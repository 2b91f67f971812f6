/*
 * Loads a VST3 bundle's shared library and finds its audio effect class. Each failure in load
 * returns null, and the destructor then undoes whatever had already succeeded. So the steps run in
 * the order their undoing needs: library, then ModuleEntry, then factory.
 */
#include "tests/e2e/direct/Vst3Module.h"

#include <cstring>
#include <dlfcn.h>

namespace qel::test::direct
{
    using namespace Steinberg;

    namespace
    {
        juce::File findLibrary (const juce::File& bundle)
        {
            // For a bundle Name.vst3 the library looked for is Name.so, in any Contents subfolder
            // ending in -linux; the first folder that has it wins.
            const auto name = bundle.getFileNameWithoutExtension() + ".so";

            for (const auto& folder : bundle.getChildFile ("Contents").findChildFiles (juce::File::findDirectories, false, "*-linux"))
                if (folder.getChildFile (name).existsAsFile())
                    return folder.getChildFile (name);

            return {};
        }
    } // namespace

    std::unique_ptr<Vst3Module> Vst3Module::load (const juce::File& bundle, FUnknown* hostContext, juce::String& error)
    {
        const auto libraryFile = findLibrary (bundle);

        if (libraryFile == juce::File())
        {
            error = "no module in " + bundle.getFullPathName();
            return {};
        }

        std::unique_ptr<Vst3Module> module (new Vst3Module());
        // RTLD_NOW resolves every symbol at once, so a missing one fails here instead of in a
        // later call.
        module->library = dlopen (libraryFile.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

        if (module->library == nullptr)
        {
            error = "dlopen failed: " + juce::String (dlerror());
            return {};
        }

        using EntryFunction = bool (*) (void*);
        using FactoryFunction = IPluginFactory*(PLUGIN_API*) ();
        const auto moduleEntry = reinterpret_cast<EntryFunction> (dlsym (module->library, "ModuleEntry"));
        const auto getPluginFactory = reinterpret_cast<FactoryFunction> (dlsym (module->library, "GetPluginFactory"));

        if (moduleEntry == nullptr || getPluginFactory == nullptr || dlsym (module->library, "ModuleExit") == nullptr)
        {
            error = "the module lacks ModuleEntry, ModuleExit or GetPluginFactory";
            return {};
        }

        module->entered = moduleEntry (module->library);

        if (! module->entered)
        {
            error = "ModuleEntry failed";
            return {};
        }

        // owned adopts the reference GetPluginFactory hands back without adding another.
        module->factory = owned (getPluginFactory());

        if (module->factory == nullptr)
        {
            error = "GetPluginFactory returned nothing";
            return {};
        }

        // Only factories that implement IPluginFactory3 receive the host context.
        if (FUnknownPtr<IPluginFactory3> factory3 (module->factory); factory3 != nullptr)
            factory3->setHostContext (hostContext);

        for (int32 i = 0; i < module->factory->countClasses(); ++i)
        {
            PClassInfo info {};

            // The first class in the audio effect category is taken as the component; other
            // classes, and those whose info cannot be read, are skipped.
            if (module->factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            {
                std::memcpy (module->componentClass, info.cid, sizeof (TUID));
                return module;
            }
        }

        error = "the factory names no audio effect class";
        return {};
    }

    Vst3Module::~Vst3Module()
    {
        // The factory is released first because its code lives in the library that ModuleExit and
        // dlclose end.
        factory = nullptr;

        if (entered)
            if (const auto moduleExit = reinterpret_cast<bool (*)()> (dlsym (library, "ModuleExit")))
                moduleExit();

        if (library != nullptr)
            dlclose (library);
    }
} // namespace qel::test::direct
