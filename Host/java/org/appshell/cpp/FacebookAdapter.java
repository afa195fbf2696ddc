package org.appshell.cpp;

/** The results of Facebook requests. */
public final class FacebookAdapter {
    private FacebookAdapter() {}

    static native void OnFBLoginResult(boolean ok, String message, String code);
    static native void OnFBGetFriendsResult(String[] names, String[] pictureUrls);
    static native void OnFBInviteFriendSuccess(int count);
    static native void OnFBPostResult(boolean ok);

    static void answerLogin(boolean ok) {
        OnFBLoginResult(ok, ok ? "" : "Sign-in cancelled", ok ? "" : "1");
    }

    static void answerFriends(boolean ok) {
        if (ok) {
            OnFBGetFriendsResult(new String[] {"Ann", "Bo"},
                    new String[] {"https://example.com/ann.png", "https://example.com/bo.png"});
        } else {
            OnFBGetFriendsResult(null, null);
        }
    }
}
