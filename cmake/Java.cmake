# The one JDK that gives the JNI headers, compiles the Java sources and runs them.

set(KESTRIN_JDK /usr/lib/jvm/default-java CACHE PATH "The Java development kit")
set(JAVA_HOME ${KESTRIN_JDK})
find_package(Java 17 REQUIRED COMPONENTS Development)
if(NOT CMAKE_CROSSCOMPILING)
    find_package(JNI REQUIRED COMPONENTS JVM)
else()
    # The JNI headers serve every target, and the machine is loaded at run time from where the target keeps it. The
    # build machine's own cannot run there, so the tests that need one are left out.
    add_library(JNI::JNI INTERFACE IMPORTED)
    target_include_directories(JNI::JNI INTERFACE ${KESTRIN_JDK}/include ${KESTRIN_JDK}/include/linux)
    set(JAVA_JVM_LIBRARY ${KESTRIN_JDK}/lib/server/libjvm.so)
endif()

set(KESTRIN_JAVA_FLAGS -encoding UTF-8 -Xlint:all $<$<BOOL:${KESTRIN_WERROR}>:-Werror>)

# kestrin_add_jar(<name> <folder> [<jar that it uses>])
# <name>.jar beside the libraries, of the Java sources in and below the folder. It is not compressed: the JVM would
# share zlib's buffers between threads in ways that the sanitizers cannot follow, nor tell from our own use of zlib.
function(kestrin_add_jar name folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.java)
    set(classes ${CMAKE_CURRENT_BINARY_DIR}/${name})
    set(jar ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/${name}.jar)
    list(TRANSFORM ARGN REPLACE .+ "${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/\\0.jar" OUTPUT_VARIABLE used)
    list(TRANSFORM used PREPEND --class-path= OUTPUT_VARIABLE classPath)

    add_custom_command(OUTPUT ${jar} DEPENDS ${sources} ${ARGN} ${used} VERBATIM COMMAND_EXPAND_LISTS
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${classes}
        COMMAND ${Java_JAVAC_EXECUTABLE} ${KESTRIN_JAVA_FLAGS} ${classPath} -d ${classes} ${sources}
        COMMAND ${Java_JAR_EXECUTABLE} --create --no-compress --file ${jar} -C ${classes} .
    )
    add_custom_target(${name} ALL DEPENDS ${jar})
    set_target_properties(${name} PROPERTIES JAR_FILE ${jar})
endfunction()
