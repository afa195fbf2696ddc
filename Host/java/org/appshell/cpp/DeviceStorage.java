package org.appshell.cpp;

import java.io.File;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;

/** The two folders of the identity files. On a device the shared one outlasts a reinstallation. */
final class DeviceStorage {
    private DeviceStorage() {}

    static String appFolder() {
        return guarantee("app");
    }

    static String sharedFolder() {
        return guarantee("device");
    }

    /** Replaces a file of the shared folder whole or not at all. */
    static synchronized void save(String name, String content) {
        Path file = Path.of(sharedFolder(), name);
        Path draft = Path.of(file + ".tmp");
        try {
            Files.writeString(draft, content);
            Files.move(draft, file, StandardCopyOption.ATOMIC_MOVE);
        } catch (IOException e) {
            // A draft that a full disk cut short is of no use to the next save.
            try {
                Files.deleteIfExists(draft);
            } catch (IOException ignored) {
                e.addSuppressed(ignored);
            }
            throw new UncheckedIOException(e);
        }
    }

    private static String guarantee(String name) {
        String folder = Desktop.folder(name);
        new File(folder).mkdirs();
        return folder;
    }
}
