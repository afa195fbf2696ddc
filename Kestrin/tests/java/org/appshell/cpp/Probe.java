package org.appshell.cpp;

import java.lang.reflect.Method;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.Callable;
import java.util.concurrent.FutureTask;

/** The tests' hold on the desktop Java side. */
final class Probe {
    private static final List<String> calls = new ArrayList<>();

    private Probe() {}

    static void start(String writable) {
        System.getProperties().keySet().removeIf(key -> key.toString().startsWith(Desktop.PROPERTY_PREFIX));
        takeCalls();
        Desktop.observe(Probe::record);
        Desktop.start(writable);
    }

    static void set(String name, String value) {
        System.setProperty(Desktop.PROPERTY_PREFIX + name, value);
    }

    /** One row. */
    static synchronized Object[] takeCalls() {
        Object[] taken = calls.toArray();
        calls.clear();
        return new Object[] {taken};
    }

    static void waitForAnswers() throws Exception {
        callOnUiThread(() -> null);
    }

    /** Each argument is followed by a tab. */
    static String callNative(String className, String methodName, String arguments) throws Exception {
        Method method = Arrays.stream(Class.forName("org.appshell.cpp." + className).getDeclaredMethods())
                                .filter(candidate -> candidate.getName().equals(methodName))
                                .findFirst()
                                .orElseThrow();
        String[] texts = arguments.split("\t", -1);
        Object[] values = new Object[method.getParameterCount()];
        Arrays.setAll(values, index -> parse(method.getParameterTypes()[index], texts[index]));
        return String.valueOf(callOnUiThread(() -> method.invoke(null, values)));
    }

    /** Gives this thread a class loader that alone knows the class "hidden.Probe". */
    static void hideBehindClassLoader() {
        Thread.currentThread().setContextClassLoader(new ClassLoader() {
            @Override
            public Class<?> loadClass(String name) throws ClassNotFoundException {
                return name.equals("hidden.Probe") ? Probe.class : super.loadClass(name);
            }
        });
    }

    private static synchronized void record(String call) {
        calls.add(call);
    }

    private static Object callOnUiThread(Callable<Object> work) throws Exception {
        FutureTask<Object> task = new FutureTask<>(work);
        Desktop.runOnUiThread(task);
        return task.get();
    }

    private static Object parse(Class<?> type, String text) {
        if (type == int.class) {
            return Integer.valueOf(text);
        }
        if (type == boolean.class) {
            return Boolean.valueOf(text);
        }
        if (text.equals("null")) {
            return null;
        }
        return type.isArray() ? Arrays.stream(text.split(",")).filter(item -> !item.isEmpty()).toArray(String[] ::new)
                              : text;
    }
}
