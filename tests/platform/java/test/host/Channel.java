package test.host;

import mahjong.host.ClientCalls;

/** A small channel class for the Java host's tests. */
public final class Channel {
    private Channel() {}

    public static String getString(String key) {
        if (key.equals("CHANNEL_ID")) return "12";
        if (key.equals("NULL")) return null;
        return key + "：渠道";
    }

    public static int getInt(String key) { return key.length(); }

    public static boolean isPrivilege() { return true; }

    public static String echo(String text) { return text; }

    public static void fail(String why) { throw new IllegalStateException(why); }

    /** Answers from a thread of its own, as a host's SDK does. */
    public static void loginWx() {
        Thread t = new Thread(() -> ClientCalls.post("MessageLogic", "LoginWxCallback", "码-🀄"));
        t.start();
    }
}
