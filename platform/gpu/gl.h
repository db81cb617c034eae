#pragma once

// The one place GL is included. Core-profile entry points are linked
// directly from the vendor-neutral libOpenGL, which exports all of 4.5.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
