package org.appshell.cpp;

import java.util.Arrays;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;
import java.util.function.Consumer;
import java.util.stream.Collectors;

/**
 * The life of the desktop Java side, which stands in for a device and its SDKs.
 *
 * <p>Every method that the core calls answers with a sample value. The system property "kestrin.METHOD" replaces that
 * value. For a request that is answered later, the property names the outcome: "fail", or "silent" for no answer at
 * all. With "throw", any method throws. Any thread.
 */
public final class Desktop {
    static final String PROPERTY_PREFIX = "kestrin.";
    private static final int STOP_SECONDS = 10;

    private static volatile String writableFolder;
    private static volatile ExecutorService uiThread;
    private static volatile Consumer<String> observer = call -> {};

    private Desktop() {}

    /** Loads the core, as an activity does when it is created. The folder ends in "/". */
    public static void start(String writable) {
        writableFolder = writable;
        uiThread = Executors.newSingleThreadExecutor(work -> {
            Thread thread = new Thread(work, "UI");
            thread.setDaemon(true);
            return thread;
        });
        System.loadLibrary("Kestrin");
    }

    /** Delivers the answers that are due. Nothing calls the core afterwards. */
    public static void stop() throws InterruptedException {
        uiThread.shutdown();
        uiThread.awaitTermination(STOP_SECONDS, TimeUnit.SECONDS);
    }

    /** Shows each call of the core to the observer, written as "method(first, second)". */
    static void observe(Consumer<String> newObserver) {
        observer = newObserver;
    }

    static String folder(String name) {
        return writableFolder + name + "/";
    }

    /** Takes a call of the core that has no effect on a desktop. */
    static void accept(String method, Object... arguments) {
        text(method, "", arguments);
    }

    /** Takes a call of the core and gives its answer. */
    static String text(String method, String sample, Object... arguments) {
        observer.accept(
                method + Arrays.stream(arguments).map(String::valueOf).collect(Collectors.joining(", ", "(", ")")));
        String answer = setting(method, sample);
        if (answer.equals("throw")) {
            throw new IllegalStateException(method + " is set to throw");
        }
        return answer;
    }

    static boolean flag(String method, boolean sample, Object... arguments) {
        return Boolean.parseBoolean(text(method, String.valueOf(sample), arguments));
    }

    /** Takes a request of the core and answers it from the UI thread, with whether it succeeded. */
    static String request(String method, Consumer<Boolean> answer, Object... arguments) {
        String outcome = text(method, "succeed", arguments);
        if (outcome.equals("succeed") || outcome.equals("fail")) {
            runOnUiThread(() -> answer.accept(outcome.equals("succeed")));
        }
        return outcome;
    }

    static String setting(String name, String sample) {
        return System.getProperty(PROPERTY_PREFIX + name, sample);
    }

    static void runOnUiThread(Runnable work) {
        uiThread.execute(work);
    }
}
