/*
 * Creates the one TestApp at the first call and returns it.
 */
#include "TestApp.h"

TestApp& TheTestApp() {
    static TestApp app;
    return app;
}
