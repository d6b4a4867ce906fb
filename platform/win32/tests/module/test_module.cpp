// A small shared library that the module tests load, look into and unload.
extern "C" __attribute__((visibility("default"))) int TestModuleAnswer()
{
    return 42;
}

extern "C" __attribute__((visibility("default"))) const char TestModuleData[] = "data of the test module";
