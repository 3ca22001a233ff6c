# The browser build's libraries, under the names the native build finds them by, so that the engine's folders link
# the same targets either way. HD_WEB_PREFIX is where tools/web-deps put SDL2, Bullet, SQLite, HarfBuzz, FriBidi
# and Dear ImGui; the compiler brings EGL, OpenGL ES 3 (as WebGL 2) and OpenAL (over the page's audio) itself.
# JSON, CLI11 and stb are header-only and come from the machine's Debian packages.
set(HD_WEB_PREFIX "" CACHE PATH "The libraries tools/web-deps built for the browser")
if(NOT EXISTS "${HD_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "HD_WEB_PREFIX (${HD_WEB_PREFIX}) holds no libraries: run tools/web-deps")
endif()

# Native services the browser build replaces with those in the web/ folders beside them.
set(HD_NATIVE_ONLY
    "/engine/platform/(CurlHttpClient|LinuxDeviceInfo|Reachability|XdgUrlOpener)\\.cpp$|/engine/media/VideoDecoder\\.cpp$|/engine/render/OffscreenContext\\.cpp$|/app/(LevelValidator|Soak[A-Za-z]*)\\.cpp$")

# Two pieces of the standard library that the compiler's own lacks (see the file).
add_compile_options("SHELL:-include ${PROJECT_SOURCE_DIR}/tools/cmake/WebCompat.h")

# The code reports content errors by exceptions. WebAssembly's own exceptions cost nothing until one is thrown;
# the compiler's older JavaScript-based ones send every call that may unwind through JavaScript.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# The header-only libraries, each from its own folder: /usr/include itself must not come before the compiler's
# own C library headers.
set(hd_host_include ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${hd_host_include})
foreach(dir nlohmann CLI)
  file(CREATE_LINK /usr/include/${dir} ${hd_host_include}/${dir} SYMBOLIC)
endforeach()

function(hd_web_library name)
  cmake_parse_arguments(arg "" "" "INCLUDE;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDE}"
                                           INTERFACE_LINK_LIBRARIES "${arg_LIBS}"
                                           INTERFACE_LINK_OPTIONS "${arg_OPTIONS}")
endfunction()

set(p ${HD_WEB_PREFIX})
hd_web_library(Threads::Threads)
hd_web_library(nlohmann_json::nlohmann_json INCLUDE ${hd_host_include})
hd_web_library(CLI11::CLI11 INCLUDE ${hd_host_include})
hd_web_library(PkgConfig::BULLET INCLUDE ${p}/include/bullet LIBS ${p}/lib/libbullet.a)
hd_web_library(PkgConfig::SDL2 INCLUDE ${p}/include LIBS ${p}/lib/libSDL2.a)
hd_web_library(PkgConfig::EGL LIBS -lEGL)
hd_web_library(PkgConfig::GLES OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3)
hd_web_library(PkgConfig::OPENAL INCLUDE ${PROJECT_SOURCE_DIR}/tools/cmake/web-include LIBS -lopenal)
hd_web_library(PkgConfig::SQLITE INCLUDE ${p}/include LIBS ${p}/lib/libsqlite3.a)
hd_web_library(PkgConfig::HARFBUZZ INCLUDE ${p}/include/harfbuzz LIBS ${p}/lib/libharfbuzz.a)
hd_web_library(PkgConfig::FRIBIDI INCLUDE ${p}/include/fribidi LIBS ${p}/lib/libfribidi.a)
hd_web_library(PkgConfig::IMGUI INCLUDE ${p}/include/imgui LIBS ${p}/lib/libimgui.a)
# The browser's fetch stands for curl, and its <video> element for FFmpeg.
hd_web_library(PkgConfig::CURL OPTIONS -sFETCH)
hd_web_library(PkgConfig::FFMPEG)
