package com.quill3d.standin;

import com.quill3d.bridge.MessageBridge;
import com.quill3d.business.AlertMessageCallback;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Test stand-in of the host's "androidProxy": records every call and answers as scripted per
 * method: "inline:ok:<json>" answers from inside the call, "thread:error:<json>" from a new Java
 * thread, "throw" makes the method throw. Unscripted methods do not answer.
 */
public final class StandInProxy {
    public static final String BRIDGE_OBJECT = "NativeMethodCenter";

    private static final Map<String, String> scripts = new HashMap<>();
    private static final List<Thread> answerThreads = new ArrayList<>();
    private static volatile AlertMessageCallback lastAlert;

    public static synchronized void script(String method, String script) { scripts.put(method, script); }

    public static synchronized void clearScripts() { scripts.clear(); }

    public static AlertMessageCallback lastAlert() { return lastAlert; }

    public static void resetAlert() { lastAlert = null; }

    /** Waits for every answer sent from a Java thread. */
    public static void awaitAnswers() throws InterruptedException {
        List<Thread> threads;
        synchronized (StandInProxy.class) {
            threads = new ArrayList<>(answerThreads);
            answerThreads.clear();
        }
        for (Thread t : threads) t.join();
    }

    private static void handle(String method, String identifier, Object... args) {
        Object[] all = new Object[args.length + (identifier == null ? 0 : 1)];
        int at = 0;
        if (identifier != null) all[at++] = identifier;
        for (Object arg : args) all[at++] = arg;
        Recorder.record(method, all);
        String script;
        synchronized (StandInProxy.class) {
            script = scripts.get(method);
        }
        if (script == null) return;
        if (script.equals("throw")) throw new IllegalStateException("stand-in " + method + " failed");
        String[] parts = script.split(":", 3);
        String entry = parts[1].equals("ok") ? "OnApiOk" : "OnApiError";
        String envelope = "{\"identifier\":" + Json.quote(identifier) + ",\"value\":" + Json.quote(parts[2]) + "}";
        Runnable answer = () -> MessageBridge.sendMessage(BRIDGE_OBJECT, entry, envelope);
        if (parts[0].equals("inline")) {
            answer.run();
            return;
        }
        Thread thread = new Thread(answer, "stand-in answer " + method);
        synchronized (StandInProxy.class) {
            answerThreads.add(thread);
        }
        thread.start();
    }

    public void fetchAllDeviceList(String id, String json) { handle("fetchAllDeviceList", id, json); }
    public void fetchAllRoomList(String id) { handle("fetchAllRoomList", id); }
    public void fetchRobotMapList(String id, String json) { handle("fetchRobotMapList", id, json); }
    public void createRoom(String id, String json) { handle("createRoom", id, json); }
    public void deleteRoom(String id, String json) { handle("deleteRoom", id, json); }
    public void renameNativeRoom(String id, String json) { handle("renameNativeRoom", id, json); }
    public void setDeviceState(String id, String json) { handle("setDeviceState", id, json); }
    public void onIconClick(String id, String json) { handle("onIconClick", id, json); }
    public void OnIconLongClick(String id, String json) { handle("OnIconLongClick", id, json); }
    public void onEnterEditMode() { handle("onEnterEditMode", null); }
    public void onExitEditMode() { handle("onExitEditMode", null); }
    public void onLoadBuildingComplete(String id, String json) { handle("onLoadBuildingComplete", id, json); }
    public void onSelectAreaChanged(String id, String json) { handle("onSelectAreaChanged", id, json); }
    public void refreshData(String id) { handle("refreshData", id); }
    public void saveBuildingSnapshot(String id, String json) { handle("saveBuildingSnapshot", id, json); }
    public void saveBuilding(String id, String json) { handle("saveBuilding", id, json); }
    public void loadOldBuilding(String id, String json) { handle("loadOldBuilding", id, json); }

    public void showAlertMessage(String title, String message, String confirmTitle, String refuseTitle,
                                 String cancelTitle, AlertMessageCallback callback) {
        lastAlert = callback;
        handle("showAlertMessage", null, title, message, confirmTitle, refuseTitle, cancelTitle);
    }

    public void printQuillLog(String id, String json) { handle("printQuillLog", null, json); }

    public void reportAnalytics(String category, String action, String parameters) {
        handle("reportAnalytics", null, category, action, parameters);
    }
}
