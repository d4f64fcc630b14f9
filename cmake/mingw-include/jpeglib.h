// Stands in front of libjpeg-turbo's jpeglib.h in the Windows build.
//
// The framework includes <jpeglib.h> inside a namespace of its own and later
// names `jpeglibNamespace::boolean`. On Windows, libjpeg-turbo's jconfig.h
// skips its `boolean` typedef when <windows.h> (rpcndr.h) has already
// declared one, and that one lives in the global namespace, so the
// framework's name would not exist. Declaring the same type here, in the
// including namespace, keeps the library's ABI (unsigned char, as rpcndr.h
// and jconfig.h both define it) and gives the framework its name.
#if defined(__RPCNDR_H__)
typedef unsigned char boolean;
#endif

#include_next <jpeglib.h>
