/*
 * Defers a component's deletion to a posted message, holding the component through a SafePointer
 * so that a deletion elsewhere is noticed.
 */
#include "ui/toolkit/DeferredDeletion.h"

#include <memory>

namespace
{
    class PendingDeletion
    {
    public:
        explicit PendingDeletion (juce::Component* c)
            : target (c)
        {
        }
        // Running from the destructor deletes the component even if the message is discarded;
        // clearing target first makes any second run do nothing.
        ~PendingDeletion() { run(); }

        void run()
        {
            auto* component = target.getComponent();
            target = nullptr;
            delete component;
        }

    private:
        juce::Component::SafePointer<juce::Component> target;

        JUCE_DECLARE_NON_COPYABLE (PendingDeletion)
    };
} // namespace

void deleteComponentAsync (juce::Component* component)
{
    if (component == nullptr)
        return;

    auto pending = std::make_shared<PendingDeletion> (component);
    juce::MessageManager::callAsync ([pending]
                                     { pending->run(); });
}
