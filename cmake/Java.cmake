# The one JDK that gives the JNI headers, compiles the Java sources and runs them.

set(KESTRIN_JDK /usr/lib/jvm/default-java CACHE PATH "The Java development kit")
set(JAVA_HOME ${KESTRIN_JDK})
find_package(Java 17 REQUIRED COMPONENTS Development)
find_package(JNI REQUIRED COMPONENTS JVM)
include(UseJava)

set(CMAKE_JAVA_COMPILE_FLAGS -encoding UTF-8 -Xlint:all,-path)
if(KESTRIN_WERROR)
    list(APPEND CMAKE_JAVA_COMPILE_FLAGS -Werror)
endif()
