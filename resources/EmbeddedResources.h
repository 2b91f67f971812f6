#pragma once

// The resources compiled into the plug-in: the factory presets, the typefaces and the images.
// Each resource is reached by its resource name, which is its file name with every '.' and
// every blank replaced by '_' ("Default.velquin" is "Default_velquin").

/** Returns the bytes of the named resource and sets size to their count, or returns null and sets
    size to 0 when no resource has that name. Names are matched by their hash alone. */
const char* lookupEmbeddedResource (const char* resourceName, int& size);

/** The resource names in table order, followed by a null entry. */
extern const char* const embeddedResourceNames[];

/** The source file name of every resource, in the same order as embeddedResourceNames,
    followed by a null entry. */
extern const char* const embeddedResourceFileNames[];

/** The number of resources in the table (the null entries not counted). */
extern const int embeddedResourceCount;
