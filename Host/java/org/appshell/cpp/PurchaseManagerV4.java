package org.appshell.cpp;

/** The outcome of a store purchase. The setting "purchaseData" replaces the sample data. */
public final class PurchaseManagerV4 {
    private PurchaseManagerV4() {}

    static native void PurchaseResponse(boolean ok, String data);

    static void answer(boolean ok, String product) {
        PurchaseResponse(ok, Desktop.setting("purchaseData", ok ? product : "Purchase cancelled"));
    }
}
