package org.appshell.cpp;

/** Notices of the purchase web view. */
public final class PurchaseAdapter {
    private PurchaseAdapter() {}

    static native void WebViewClosed();
    static native void CancelRegister();
    static native void SuccessRegister(String text);
}
