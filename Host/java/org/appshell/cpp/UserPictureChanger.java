package org.appshell.cpp;

import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.util.Optional;
import javax.imageio.ImageIO;

/** The picture pickers. They pick a painted sample, or the file that the setting "picture" names. */
public final class UserPictureChanger {
    private static final int GALLERY_WIDTH = 320;
    private static final int GALLERY_HEIGHT = 240;
    private static final int MAX_SIDE = 1024;

    private UserPictureChanger() {}

    static native void picSavedCallBack(String path);
    static native void cancelCapturePic();
    static native void onImagePick(String path, int width, int height, String name);
    static native void onCancelPickImage();

    static void answerClip(boolean ok, int width, int height) {
        Optional<File> picture = ok ? pick(width, height) : Optional.empty();
        picture.ifPresentOrElse(file -> picSavedCallBack(file.getPath()), UserPictureChanger::cancelCapturePic);
    }

    static void answerGallery(boolean ok) {
        Optional<File> picture = ok ? pick(GALLERY_WIDTH, GALLERY_HEIGHT) : Optional.empty();
        picture.ifPresentOrElse(file
                -> onImagePick(file.getPath(), GALLERY_WIDTH, GALLERY_HEIGHT, file.getName()),
                UserPictureChanger::onCancelPickImage);
    }

    private static Optional<File> pick(int width, int height) {
        String chosen = Desktop.setting("picture", "");
        if (!chosen.isEmpty()) {
            return Optional.of(new File(chosen));
        }
        if (Math.min(width, height) < 1 || Math.max(width, height) > MAX_SIDE) {
            return Optional.empty();
        }

        File file = new File(Desktop.folder("pictures"), "sample_" + width + "x" + height + ".png");
        try {
            Files.createDirectories(file.toPath().getParent());
            ImageIO.write(paint(width, height), "png", file);
            return Optional.of(file);
        } catch (IOException e) {
            return Optional.empty();
        }
    }

    /** Red grows to the right, green downwards. */
    private static BufferedImage paint(int width, int height) {
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                image.setRGB(x, y, (x * 255 / width) << 16 | (y * 255 / height) << 8 | 128);
            }
        }
        return image;
    }
}
