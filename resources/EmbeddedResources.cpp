/*
 * Clears size first and refuses a null or empty name before asking the generated resource table.
 */
#include "resources/EmbeddedResources.h"

#include "QelBinaryData.h"

const char* lookupEmbeddedResource (const char* resourceName, int& size)
{
    size = 0;

    if (resourceName == nullptr || *resourceName == 0)
        return nullptr;

    return QelBinaryData::getNamedResource (resourceName, size);
}
