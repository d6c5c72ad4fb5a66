package mahjong.host;

/** The host's way back into the client: calls a one-text method of a named client object. */
public final class ClientCalls {
    private ClientCalls() {}

    /** Queues object.method(text); delivered on the client's main thread between frames. Any thread. */
    public static native void post(String object, String method, String text);
}
