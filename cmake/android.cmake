# cmake/android.cmake: what a phone's build (the CMakeLists.txt of SDL's android-project,
# app/jni/CMakeLists.txt, run by Gradle with the NDK) includes before add_subdirectory(velocore).
# By then that file has added the source trees of SDL 2.26.5, OpenAL Soft, Bullet, GLM and
# nlohmann/json; this makes the targets our build links out of them and the NDK, so our own
# look-ups (find_package, pkg-config, which the NDK has nothing for) are skipped.
#
#   include(velocore/cmake/android.cmake)   # VELOCORE_THIRD_PARTY defaults to app/jni
#   add_subdirectory(velocore)
if(NOT ANDROID)
  message(FATAL_ERROR "cmake/android.cmake is for the NDK's toolchain (Gradle's externalNativeBuild)")
endif()
set(VELOCORE_THIRD_PARTY "${CMAKE_CURRENT_SOURCE_DIR}" CACHE PATH "the folder holding SDL, bullet3, include/stb")
get_filename_component(velocore_tree "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# Content is read from the package's assets: a relative path through SDL_RWops.
set(VELOCORE_CONTENT_DIR "content")
set(VELOCORE_WITH_WINDOW ON CACHE BOOL "" FORCE)
set(VELOCORE_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(VELOCORE_BUILD_BENCH OFF CACHE BOOL "" FORCE)

# SDL's tree has its headers in include/, ours name them <SDL2/...> as installed SDL has them.
if(NOT TARGET SDL2::SDL2)
  message(FATAL_ERROR "add_subdirectory(SDL) before including cmake/android.cmake")
endif()
set(velocore_sdl_shim "${CMAKE_BINARY_DIR}/velocore-sdl-include")
file(MAKE_DIRECTORY "${velocore_sdl_shim}")
if(NOT EXISTS "${velocore_sdl_shim}/SDL2")
  file(CREATE_LINK "${VELOCORE_THIRD_PARTY}/SDL/include" "${velocore_sdl_shim}/SDL2" SYMBOLIC)
endif()
target_include_directories(SDL2 INTERFACE "${velocore_sdl_shim}")

# Bullet in single precision (the game is tuned on it), its three libraries.
add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_link_libraries(PkgConfig::BULLET INTERFACE BulletDynamics BulletCollision LinearMath)
target_include_directories(PkgConfig::BULLET INTERFACE "${VELOCORE_THIRD_PARTY}/bullet3/src")

# GL ES 3 and EGL from the NDK.
add_library(PkgConfig::GLES INTERFACE IMPORTED)
target_link_libraries(PkgConfig::GLES INTERFACE GLESv3 EGL)

# stb: the two headers, and the one file that compiles them.
add_library(velocore_android_stb STATIC "${velocore_tree}/android/stb_implementation.cpp")
target_include_directories(velocore_android_stb PUBLIC "${VELOCORE_THIRD_PARTY}/include/stb")
add_library(PkgConfig::STB ALIAS velocore_android_stb)

# RapidJSON (the quick JSON reader): headers only, from its source tree.
add_library(RapidJSON::RapidJSON INTERFACE IMPORTED)
target_include_directories(RapidJSON::RapidJSON INTERFACE "${VELOCORE_THIRD_PARTY}/rapidjson/include")

# OpenAL Soft's own CMake makes OpenAL::OpenAL; zlib is the NDK's (find_package finds it).
if(NOT TARGET OpenAL::OpenAL)
  message(FATAL_ERROR "add_subdirectory(openal-soft) before including cmake/android.cmake")
endif()
