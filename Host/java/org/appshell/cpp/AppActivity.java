package org.appshell.cpp;

/** The services of the device. The core calls each method by its name and descriptor, spelling included. */
public final class AppActivity {
    private AppActivity() {}

    static native void OnLowMemery();
    static native void OnRequestMail(String text);
    static native void onWindowInteractive();
    static native void LaunchAppFromURL(String url);
    static native void nativeSetWindowSize(int width, int height);

    // Identity

    public static String GetAppPath() {
        return Desktop.text("GetAppPath", DeviceStorage.appFolder());
    }

    public static String GetDevicePath() {
        return Desktop.text("GetDevicePath", DeviceStorage.sharedFolder());
    }

    public static void SaveUUIDDeviceStorage(String name, String content) {
        Desktop.accept("SaveUUIDDeviceStorage", name, content);
        DeviceStorage.save(name, content);
    }

    public static String GetAdvertisingId() {
        return Desktop.text("GetAdvertisingId", "00000000-0000-4000-8000-00000000ad1d");
    }

    public static String GetAndroidId() {
        return Desktop.text("GetAndroidId", "0123456789abcdef");
    }

    // The device

    public static String getFCMtoken() {
        return Desktop.text("getFCMtoken", "sample-push-token");
    }

    public static String getVersion() {
        return Desktop.text("getVersion", "1.0.0");
    }

    public static String getMacAddress() {
        return Desktop.text("getMacAddress", "02:00:00:00:00:00");
    }

    public static String getPackageString() {
        return Desktop.text("getPackageString", "org.appshell.desktop");
    }

    public static String getOSVersion() {
        return Desktop.text("getOSVersion", System.getProperty("os.version"));
    }

    public static String getDeviceModel() {
        return Desktop.text("getDeviceModel", "Desktop");
    }

    public static void Share() {
        Desktop.accept("Share");
    }

    public static boolean CheckAppIsInstalled(String name) {
        return Desktop.flag("CheckAppIsInstalled", false, name);
    }

    public static void LaunchApp(String name, String url, String storeUrl) {
        Desktop.accept("LaunchApp", name, url, storeUrl);
    }

    public static void RequestMail() {
        Desktop.request("RequestMail", ok -> OnRequestMail(ok ? "player@example.com" : ""));
    }

    public static void setOrientation(int orientation) {
        Desktop.accept("setOrientation", orientation);
    }

    public static void vibrate(int duration) {
        Desktop.accept("vibrate", duration);
    }

    public static void AddNoticfy(String title, String text, int delay, int id, int interval) {
        Desktop.accept("AddNoticfy", title, text, delay, id, interval);
    }

    public static void CancelNotify(int id) {
        Desktop.accept("CancelNotify", id);
    }

    // The network

    public static void OnConnected() {
        Desktop.accept("OnConnected");
    }

    public static void OnDisconnected() {
        Desktop.accept("OnDisconnected");
    }

    public static boolean IsNetworkConnected() {
        return Desktop.flag("IsNetworkConnected", true);
    }

    // Analytics

    public static void SendGoogleAnalyticsViewTracker(String view) {
        Desktop.accept("SendGoogleAnalyticsViewTracker", view);
    }

    public static void SendGoogleAnalyticsEventTracker(String category, String action, String label, int value) {
        Desktop.accept("SendGoogleAnalyticsEventTracker", category, action, label, value);
    }

    public static void SetGoogleAnalyticsUserID(int id) {
        Desktop.accept("SetGoogleAnalyticsUserID", id);
    }

    // Facebook and LINE

    public static void startFacebookLogin() {
        Desktop.request("startFacebookLogin", FacebookAdapter::answerLogin);
    }

    public static int getFacebookLoginState() {
        return Integer.parseInt(Desktop.text("getFacebookLoginState", "0"));
    }

    public static String getFacebookAccessToken() {
        return Desktop.text("getFacebookAccessToken", "sample-facebook-token");
    }

    public static String getFacebookUserName() {
        return Desktop.text("getFacebookUserName", "Sample Player");
    }

    public static String getUserId() {
        return Desktop.text("getUserId", "100000000000001");
    }

    public static void SendFBPurchaseEvent(String product, String currency, String order, float amount) {
        Desktop.accept("SendFBPurchaseEvent", product, currency, order, amount);
    }

    public static void SendFBEvent(String name, float value) {
        Desktop.accept("SendFBEvent", name, value);
    }

    public static void OpenFBPage(String page) {
        Desktop.accept("OpenFBPage", page);
    }

    public static void FacebookGetFriends() {
        Desktop.request("FacebookGetFriends", FacebookAdapter::answerFriends);
    }

    public static void PostToFBWall(String name, String caption, String description, String link, String picture) {
        Desktop.request("PostToFBWall", FacebookAdapter::OnFBPostResult, name, caption, description, link, picture);
    }

    public static void startLineLogin(String channel) {
        Desktop.request("startLineLogin", LineAdapter::answerLogin, channel);
    }

    // Pictures

    public static void SendPermissionsAlbum() {
        Desktop.accept("SendPermissionsAlbum");
    }

    public static void SendPermissionsCamera() {
        Desktop.accept("SendPermissionsCamera");
    }

    public static void SendPermissionsAlbumAndCamera() {
        Desktop.accept("SendPermissionsAlbumAndCamera");
    }

    public static boolean GetCanOpenAlbum() {
        return Desktop.flag("GetCanOpenAlbum", true);
    }

    public static boolean GetCanOpenCamera() {
        return Desktop.flag("GetCanOpenCamera", true);
    }

    public static void PickAndClipImage(int width, int height, boolean firstFlag, boolean secondFlag) {
        Desktop.request("PickAndClipImage",
                ok -> UserPictureChanger.answerClip(ok, width, height), width, height, firstFlag, secondFlag);
    }

    public static void PickImageFromGallery() {
        Desktop.request("PickImageFromGallery", UserPictureChanger::answerGallery);
    }

    // The store

    /** With the outcome "refuse", the purchase does not start. */
    public static boolean PurchaseItem(String product) {
        return !Desktop.request("PurchaseItem", ok -> PurchaseManagerV4.answer(ok, product), product).equals("refuse");
    }
}
