<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Form1</name>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>保存通讯记录(&amp;S)…</source>
        <translation>&amp;Save Traffic…</translation>
    </message>
    <message>
        <source>导出扫描结果(&amp;E)…</source>
        <translation>&amp;Export Scan Results…</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>查看(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>通讯记录(&amp;L)</source>
        <translation>Traffic &amp;Log</translation>
    </message>
    <message>
        <source>趋势图(&amp;T)</source>
        <translation>&amp;Trend</translation>
    </message>
    <message>
        <source>工具(&amp;T)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>运行(&amp;R)</source>
        <translation>&amp;Run</translation>
    </message>
    <message>
        <source>停止(&amp;S)</source>
        <translation>&amp;Stop</translation>
    </message>
    <message>
        <source>扫描模块(&amp;M)</source>
        <translation>Scan &amp;Modules</translation>
    </message>
    <message>
        <source>全面扫描(&amp;W)…</source>
        <translation>&amp;Wide Scan…</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>语言 / Language(&amp;L)</source>
        <translation>&amp;Language / 语言</translation>
    </message>
    <message>
        <source>关于(&amp;A)</source>
        <translation>&amp;About</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>定时器%1</source>
        <translation>Timer %1</translation>
    </message>
    <message>
        <source>计数器%1</source>
        <translation>Counter %1</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>DI输入</source>
        <translation>DI inputs</translation>
    </message>
    <message>
        <source>DO输出</source>
        <translation>DO outputs</translation>
    </message>
    <message>
        <source>V区</source>
        <translation>V bits</translation>
    </message>
    <message>
        <source>定时器标志</source>
        <translation>Timer flags</translation>
    </message>
    <message>
        <source>计数器标志</source>
        <translation>Counter flags</translation>
    </message>
    <message>
        <source>运行/调试</source>
        <translation>Run/debug</translation>
    </message>
    <message>
        <source>定时器当前值</source>
        <translation>Timer values</translation>
    </message>
    <message>
        <source>计数器当前值</source>
        <translation>Counter values</translation>
    </message>
</context>
<context>
    <name>LogicView</name>
    <message>
        <source>尚无记录：选择模块并点击“运行”开始轮询后，这里逐行显示各输入、输出和标志位的变化。</source>
        <translation>Nothing recorded yet: pick a module and click Run to poll it; each input, output and flag then shows here, a row each.</translation>
    </message>
    <message>
        <source>运行 → 调试</source>
        <translation>run → debug</translation>
    </message>
    <message>
        <source>调试 → 运行</source>
        <translation>debug → run</translation>
    </message>
    <message>
        <source>0 → 1（上升沿）</source>
        <translation>0 → 1 (rising edge)</translation>
    </message>
    <message>
        <source>1 → 0（下降沿）</source>
        <translation>1 → 0 (falling edge)</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1&lt;/b&gt;&#x3000;%2</source>
        <comment>a row&apos;s name, then which way its edge went</comment>
        <translation>&lt;b&gt;%1&lt;/b&gt;  %2</translation>
    </message>
    <message>
        <source>读到于 %1（上次读取 %2）</source>
        <translation>read at %1 (read before at %2)</translation>
    </message>
    <message>
        <source>此前保持 %1</source>
        <translation>held %1 before</translation>
    </message>
    <message>
        <source>此前自记录开始至少保持 %1</source>
        <translation>held at least %1 before, since recording began</translation>
    </message>
    <message>
        <source>此后保持 %1</source>
        <translation>held %1 after</translation>
    </message>
    <message>
        <source>此后至今 %1</source>
        <translation>held %1 after, until now</translation>
    </message>
</context>
<context>
    <name>Meaning</name>
    <message>
        <source>位 %1</source>
        <translation>bit %1</translation>
    </message>
    <message>
        <source>值 %1</source>
        <translation>value %1</translation>
    </message>
    <message>
        <source>序号 %1</source>
        <translation>index %1</translation>
    </message>
    <message>
        <source>地址 %1，波特率 %2，系列号 %3，制造日期 %4</source>
        <translation>address %1, baud rate %2, serial no. %3, made %4</translation>
    </message>
    <message>
        <source>无</source>
        <translation>none</translation>
    </message>
    <message>
        <source>请求不完整</source>
        <translation>Incomplete request</translation>
    </message>
    <message>
        <source>读设备标识</source>
        <translation>Read device identity</translation>
    </message>
    <message>
        <source>读定时器标志</source>
        <translation>Read timer flags</translation>
    </message>
    <message>
        <source>读计数器标志</source>
        <translation>Read counter flags</translation>
    </message>
    <message>
        <source>读定时器值</source>
        <translation>Read timer values</translation>
    </message>
    <message>
        <source>读计数器值</source>
        <translation>Read counter values</translation>
    </message>
    <message>
        <source>读运行状态</source>
        <translation>Read run state</translation>
    </message>
    <message>
        <source>读系统参数</source>
        <translation>Read system parameters</translation>
    </message>
    <message>
        <source>读 DI/DO/V 映像</source>
        <translation>Read DI/DO/V image</translation>
    </message>
    <message>
        <source>读位，起始 %1，数量 %2</source>
        <translation>Read bits: start %1, count %2</translation>
    </message>
    <message>
        <source>读寄存器，起始 %1，数量 %2</source>
        <translation>Read registers: start %1, count %2</translation>
    </message>
    <message>
        <source>%1 置 %2</source>
        <translation>Set %1 to %2</translation>
    </message>
    <message>
        <source>切换为调试状态</source>
        <translation>Switch to debug state</translation>
    </message>
    <message>
        <source>切换为运行状态</source>
        <translation>Switch to run state</translation>
    </message>
    <message>
        <source>写站号 %1</source>
        <translation>Write station address %1</translation>
    </message>
    <message>
        <source>写波特率 %1</source>
        <translation>Write baud rate %1</translation>
    </message>
    <message>
        <source>写寄存器 %1 = %2</source>
        <translation>Write register %1 = %2</translation>
    </message>
    <message>
        <source>写多个寄存器，起始 %1</source>
        <translation>Write registers: start %1</translation>
    </message>
    <message>
        <source>写系统参数：%1，调试状态</source>
        <translation>Write system parameters: %1, debug state</translation>
    </message>
    <message>
        <source>写系统参数：%1，运行状态</source>
        <translation>Write system parameters: %1, run state</translation>
    </message>
    <message>
        <source>写系统参数：%1，调试状态（参数块 CRC 错误）</source>
        <translation>Write system parameters: %1, debug state (block CRC wrong)</translation>
    </message>
    <message>
        <source>写系统参数：%1，运行状态（参数块 CRC 错误）</source>
        <translation>Write system parameters: %1, run state (block CRC wrong)</translation>
    </message>
    <message>
        <source>功能码 %1</source>
        <translation>Function code %1</translation>
    </message>
    <message>
        <source>读位应答，起始 %1，字节数 %2</source>
        <translation>Read bits reply: start %1, byte count %2</translation>
    </message>
    <message>
        <source>定时器标志置位：%1</source>
        <translation>Timer flags set: %1</translation>
    </message>
    <message>
        <source>计数器标志置位：%1</source>
        <translation>Counter flags set: %1</translation>
    </message>
    <message>
        <source>定时器值：%1</source>
        <translation>Timer values: %1</translation>
    </message>
    <message>
        <source>计数器值：%1</source>
        <translation>Counter values: %1</translation>
    </message>
    <message>
        <source>系统参数：调试状态，%1</source>
        <translation>System parameters: debug state, %1</translation>
    </message>
    <message>
        <source>系统参数：运行状态，%1</source>
        <translation>System parameters: run state, %1</translation>
    </message>
    <message>
        <source>调试状态</source>
        <translation>Debug state</translation>
    </message>
    <message>
        <source>运行状态</source>
        <translation>Run state</translation>
    </message>
    <message>
        <source>字节数 %1，既非运行状态也非系统参数</source>
        <translation>Byte count %1: neither run state nor system parameters</translation>
    </message>
    <message>
        <source>输入 %1；输出 %2；V 区 %3</source>
        <translation>Inputs %1; outputs %2; V %3</translation>
    </message>
    <message>
        <source>读寄存器应答，起始 %1，字节数 %2</source>
        <translation>Read registers reply: start %1, byte count %2</translation>
    </message>
    <message>
        <source>异常应答，功能码 %1，代码 %2（%3）</source>
        <translation>Exception reply: function %1, code %2 (%3)</translation>
    </message>
    <message>
        <source>应答功能码 %1 与请求的功能码 %2 不符</source>
        <translation>Reply function %1 does not match request function %2</translation>
    </message>
    <message>
        <source>读位应答，字节数 %1</source>
        <translation>Read bits reply: byte count %1</translation>
    </message>
    <message>
        <source>读寄存器应答，字节数 %1</source>
        <translation>Read registers reply: byte count %1</translation>
    </message>
    <message>
        <source>%1 已置 %2</source>
        <translation>%1 set to %2</translation>
    </message>
    <message>
        <source>写位成功</source>
        <translation>Bit written</translation>
    </message>
    <message>
        <source>已切换为调试状态</source>
        <translation>Switched to debug state</translation>
    </message>
    <message>
        <source>已切换为运行状态</source>
        <translation>Switched to run state</translation>
    </message>
    <message>
        <source>站号已写为 %1</source>
        <translation>Station address set to %1</translation>
    </message>
    <message>
        <source>波特率已写为 %1</source>
        <translation>Baud rate set to %1</translation>
    </message>
    <message>
        <source>写寄存器成功</source>
        <translation>Register written</translation>
    </message>
    <message>
        <source>写系统参数成功</source>
        <translation>System parameters written</translation>
    </message>
    <message>
        <source>设备标识 %1，版本 %2</source>
        <translation>Device identity %1, version %2</translation>
    </message>
    <message>
        <source>未知功能码 %1</source>
        <translation>Unknown function code %1</translation>
    </message>
    <message>
        <source>LRC 校验错误</source>
        <translation>LRC check failed</translation>
    </message>
    <message>
        <source>CRC 校验错误</source>
        <translation>CRC check failed</translation>
    </message>
    <message numerus="yes">
        <source>应答不完整：收到 %n 个字符</source>
        <translation>
            <numerusform>Incomplete reply: %n character received</numerusform>
            <numerusform>Incomplete reply: %n characters received</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>应答不完整：收到 %n 字节</source>
        <translation>
            <numerusform>Incomplete reply: %n byte received</numerusform>
            <numerusform>Incomplete reply: %n bytes received</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>应答不完整：收到 %n 个字符，应为 %1</source>
        <translation>
            <numerusform>Incomplete reply: %n character received, %1 expected</numerusform>
            <numerusform>Incomplete reply: %n characters received, %1 expected</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>应答不完整：收到 %n 字节，应为 %1</source>
        <translation>
            <numerusform>Incomplete reply: %n byte received, %1 expected</numerusform>
            <numerusform>Incomplete reply: %n bytes received, %1 expected</numerusform>
        </translation>
    </message>
    <message>
        <source>超时，无应答</source>
        <translation>Timed out, no reply</translation>
    </message>
    <message>
        <source>没有收到数据</source>
        <translation>No data received</translation>
    </message>
    <message numerus="yes">
        <source>应答数据太短：%n 字节，需 %1 字节</source>
        <translation>
            <numerusform>Reply too short: %n byte, %1 needed</numerusform>
            <numerusform>Reply too short: %n bytes, %1 needed</numerusform>
        </translation>
    </message>
    <message>
        <source>%1（来自站号 %2）</source>
        <translation>%1 (from station %2)</translation>
    </message>
    <message numerus="yes">
        <source>超时，收到 %n 个字符：%1</source>
        <translation>
            <numerusform>Timed out, %n character received: %1</numerusform>
            <numerusform>Timed out, %n characters received: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>超时，收到 %n 字节：%1</source>
        <translation>
            <numerusform>Timed out, %n byte received: %1</numerusform>
            <numerusform>Timed out, %n bytes received: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>串口断开或无法打开：%1</source>
        <translation>Port lost or cannot be opened: %1</translation>
    </message>
    <message>
        <source>串口已重新打开</source>
        <translation>Port reopened</translation>
    </message>
    <message>
        <source>请求帧校验错误</source>
        <translation>Request frame check failed</translation>
    </message>
    <message>
        <source>非法功能</source>
        <translation>Illegal function</translation>
    </message>
    <message>
        <source>非法数据地址</source>
        <translation>Illegal data address</translation>
    </message>
    <message>
        <source>非法数据值</source>
        <translation>Illegal data value</translation>
    </message>
    <message>
        <source>从站设备故障</source>
        <translation>Slave device failure</translation>
    </message>
    <message>
        <source>已确认，处理中</source>
        <translation>Acknowledged, processing</translation>
    </message>
    <message>
        <source>从站设备忙</source>
        <translation>Slave device busy</translation>
    </message>
    <message>
        <source>存储奇偶校验错误</source>
        <translation>Memory parity error</translation>
    </message>
    <message>
        <source>网关路径不可用</source>
        <translation>Gateway path unavailable</translation>
    </message>
    <message>
        <source>网关目标设备无响应</source>
        <translation>Gateway target device did not respond</translation>
    </message>
    <message>
        <source>未知代码</source>
        <translation>Unknown code</translation>
    </message>
</context>
<context>
    <name>MenuBar</name>
    <message>
        <source>KORVEX88 用户设置软件
版本 %1

Qt %2（运行于 Qt %3）

按 MIT 许可证发布。</source>
        <translation>KORVEX88 Setup
Version %1

Qt %2 (running on Qt %3)

Released under the MIT licence.</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
</context>
<context>
    <name>QtSerialPort</name>
    <message>
        <source>格式应为“速率,N,8,1”</source>
        <translation>the form is &quot;rate,N,8,1&quot;</translation>
    </message>
    <message>
        <source>速率“%1”不是有效的波特率</source>
        <translation>rate &quot;%1&quot; is no valid baud rate</translation>
    </message>
    <message>
        <source>校验方式“%1”无效</source>
        <translation>parity &quot;%1&quot; is not valid</translation>
    </message>
    <message>
        <source>数据位“%1”无效</source>
        <translation>data bits &quot;%1&quot; are not valid</translation>
    </message>
    <message>
        <source>停止位“%1”无效</source>
        <translation>stop bits &quot;%1&quot; are not valid</translation>
    </message>
    <message>
        <source>设备不存在</source>
        <translation>no such device</translation>
    </message>
    <message>
        <source>权限不足，当前用户须属于 dialout 组（sudo usermod -aG dialout $USER，然后重新登录）</source>
        <translation>permission denied: the user must be in the dialout group (sudo usermod -aG dialout $USER, then log in again)</translation>
    </message>
    <message>
        <source>设备已被其他程序占用或无权访问（%1）</source>
        <translation>the device is in use by another program or not accessible (%1)</translation>
    </message>
    <message>
        <source>串口号 %1 不在 1 到 4 之间，无法打开</source>
        <translation>Port %1 is not 1 to 4 and cannot be opened</translation>
    </message>
    <message>
        <source>未指定串口：请在端口列表中选择或输入设备名</source>
        <translation>No port given: pick one from the port list or type a device name</translation>
    </message>
    <message>
        <source>串口 %1 不接受线路设置“%2”：%3</source>
        <translation>Port %1 does not take the line settings &quot;%2&quot;: %3</translation>
    </message>
    <message>
        <source>无法打开串口 %1：%2</source>
        <translation>Port %1 cannot be opened: %2</translation>
    </message>
    <message>
        <source>串口 %1 未打开，无法发送</source>
        <translation>Port %1 is not open: nothing sent</translation>
    </message>
    <message>
        <source>向串口 %1 发送失败：%2</source>
        <translation>Sending to port %1 failed: %2</translation>
    </message>
    <message>
        <source>设备已断开</source>
        <translation>the device was disconnected</translation>
    </message>
    <message>
        <source>读取失败，设备可能已断开</source>
        <translation>a read failed, the device may be disconnected</translation>
    </message>
    <message>
        <source>写入失败，设备可能已断开</source>
        <translation>a write failed, the device may be disconnected</translation>
    </message>
    <message>
        <source>串口 %1 %2，已关闭；下一条命令将重新打开</source>
        <translation>Port %1: %2; closed, the next command opens it again</translation>
    </message>
</context>
<context>
    <name>ScanExport</name>
    <message>
        <source>导出扫描结果</source>
        <translation>Export Scan Results</translation>
    </message>
    <message>
        <source>还没有扫描到模块：请先扫描模块或全面扫描。</source>
        <translation>No module found yet: scan or run a wide scan first.</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
</context>
<context>
    <name>ToolSettings</name>
    <message>
        <source>无法保存设置：%1 写入失败，原来的设置未改动</source>
        <translation>Settings not saved: writing %1 failed, the old settings stand</translation>
    </message>
</context>
<context>
    <name>ToolWindow</name>
    <message>
        <source>选择扫描到的模块；或输入地址和帧格式后点“运行”，如 3A（ASCII）、3R（RTU）</source>
        <translation>Pick a module the scan found, or type an address and framing and click Run: 3A (ASCII), 3R (RTU)</translation>
    </message>
</context>
<context>
    <name>Traffic</name>
    <message>
        <source>文件夹不存在</source>
        <translation>folder does not exist</translation>
    </message>
    <message>
        <source>路径中有一项不是文件夹</source>
        <translation>part of the path is not a folder</translation>
    </message>
    <message>
        <source>权限不足</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>磁盘已满</source>
        <translation>disk full</translation>
    </message>
    <message>
        <source>超出磁盘配额</source>
        <translation>disk quota exceeded</translation>
    </message>
    <message>
        <source>文件系统只读</source>
        <translation>read-only file system</translation>
    </message>
    <message>
        <source>这是一个文件夹</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>文件太大</source>
        <translation>file too large</translation>
    </message>
    <message>
        <source>输入输出错误</source>
        <translation>I/O error</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>读取端已关闭</source>
        <translation>the reader has closed</translation>
    </message>
    <message>
        <source>通讯记录文件 %1 无法打开：%2，已停止记录</source>
        <translation>Traffic log %1 cannot be opened: %2; logging stopped</translation>
    </message>
    <message>
        <source>通讯记录文件 %1 已被删除，已停止记录</source>
        <translation>Traffic log %1 was deleted; logging stopped</translation>
    </message>
    <message>
        <source>通讯记录文件 %1 无法写入：%2，已停止记录</source>
        <translation>Traffic log %1 cannot be written: %2; logging stopped</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Tx</translation>
    </message>
    <message>
        <source>接收</source>
        <translation>Rx</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>超时</source>
        <translation>Timeout</translation>
    </message>
    <message>
        <source>正确</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>CRC 错误</source>
        <translation>CRC error</translation>
    </message>
    <message>
        <source>LRC 错误</source>
        <translation>LRC error</translation>
    </message>
    <message>
        <source>太短</source>
        <translation>Short</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>Dir</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Addr</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>校验</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>延时(ms)</source>
        <translation>Delay(ms)</translation>
    </message>
    <message>
        <source>帧</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>含义</source>
        <translation>Meaning</translation>
    </message>
</context>
<context>
    <name>TrafficWindow</name>
    <message>
        <source>通讯记录</source>
        <translation>Traffic Log</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>保存…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>只看错误</source>
        <translation>Errors only</translation>
    </message>
    <message>
        <source>隐藏扫描</source>
        <translation>Hide scans</translation>
    </message>
    <message>
        <source>不显示扫描模块的探测请求、应答和超时，只看轮询</source>
        <translation>Hide the scans&apos; probes, replies and time-outs: the polling only</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message numerus="yes">
        <source>共 %n 条</source>
        <translation>
            <numerusform>%n entry</numerusform>
            <numerusform>%n entries</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>，显示 %n 条</source>
        <translation>
            <numerusform>, %n shown</numerusform>
            <numerusform>, %n shown</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>，已丢弃最早的 %n 条</source>
        <translation>
            <numerusform>, the oldest %n dropped</numerusform>
            <numerusform>, the oldest %n dropped</numerusform>
        </translation>
    </message>
    <message>
        <source>；已暂停，新记录在继续后显示</source>
        <translation>; paused, new entries show on Resume</translation>
    </message>
    <message>
        <source>；记录文件 %1</source>
        <translation>; log file %1</translation>
    </message>
    <message>
        <source>；%1</source>
        <comment>the log file&apos;s failure, after the counts</comment>
        <translation>; %1</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>文本文件 (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>保存通讯记录</source>
        <translation>Save Traffic</translation>
    </message>
</context>
<context>
    <name>TrendWindow</name>
    <message>
        <source>10 秒</source>
        <translation>10 s</translation>
    </message>
    <message>
        <source>1 分钟</source>
        <translation>1 min</translation>
    </message>
    <message>
        <source>2 分钟</source>
        <translation>2 min</translation>
    </message>
    <message>
        <source>10 分钟</source>
        <translation>10 min</translation>
    </message>
    <message>
        <source>1 小时</source>
        <translation>1 h</translation>
    </message>
    <message>
        <source>24 小时</source>
        <translation>24 h</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>趋势图</source>
        <translation>Trend</translation>
    </message>
    <message>
        <source>最新</source>
        <translation>Latest</translation>
    </message>
    <message>
        <source>回到最新读取并跟随（End）</source>
        <translation>Back to the latest read and follow it (End)</translation>
    </message>
    <message>
        <source> 时间范围 </source>
        <translation> Span </translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>保存图片…</source>
        <translation>Save Picture…</translation>
    </message>
    <message>
        <source>全部记录…</source>
        <translation>Everything…</translation>
    </message>
    <message>
        <source>显示的时间段…</source>
        <translation>Span Shown…</translation>
    </message>
    <message>
        <source>导出 CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>显示的行</source>
        <translation>Rows</translation>
    </message>
    <message>
        <source>滚轮缩放，拖动平移；指针处显示时间和各行的值，停在跳变处显示它的时间。</source>
        <translation>Wheel zooms, dragging pans; the pointer shows the time and each row&apos;s value, and an edge&apos;s time when it rests on one.</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>暂停跟随最新读取（空格）；记录照常进行</source>
        <translation>Stop following the latest read (Space); recording goes on</translation>
    </message>
    <message>
        <source>继续跟随最新读取（空格）</source>
        <translation>Follow the latest read again (Space)</translation>
    </message>
    <message>
        <source>状态（1 = 调试）</source>
        <translation>State (1 = debug)</translation>
    </message>
    <message>
        <source>模块 %1（%2）</source>
        <translation>Module %1 (%2)</translation>
    </message>
    <message>
        <source> · 已暂停，记录照常进行</source>
        <translation> · paused, recording goes on</translation>
    </message>
    <message>
        <source>尚无记录</source>
        <translation>Nothing recorded yet</translation>
    </message>
    <message>
        <source>趋势图 - %1</source>
        <translation>Trend - %1</translation>
    </message>
    <message>
        <source>%1 · 记录自 %2</source>
        <translation>%1 · recording since %2</translation>
    </message>
    <message numerus="yes">
        <source> · 最早的 %n 次读取已舍去</source>
        <translation>
            <numerusform> · the oldest read dropped</numerusform>
            <numerusform> · the oldest %n reads dropped</numerusform>
        </translation>
    </message>
    <message>
        <source> · 占用 %1 MB</source>
        <translation> · %1 MB in use</translation>
    </message>
    <message>
        <source>趋势图 · 尚无记录</source>
        <translation>Trend · nothing recorded yet</translation>
    </message>
    <message>
        <source>趋势图 · %1 · %2 至 %3</source>
        <translation>Trend · %1 · %2 to %3</translation>
    </message>
    <message>
        <source>无法写入 %1：图片未能生成</source>
        <translation>Cannot write %1: the picture could not be made</translation>
    </message>
    <message>
        <source>保存图片</source>
        <translation>Save Picture</translation>
    </message>
    <message>
        <source>PNG 图片 (*.png)</source>
        <translation>PNG pictures (*.png)</translation>
    </message>
    <message>
        <source>已保存 %1</source>
        <translation>Saved %1</translation>
    </message>
    <message>
        <source>导出显示的时间段</source>
        <translation>Export the Span Shown</translation>
    </message>
    <message>
        <source>导出全部记录</source>
        <translation>Export Everything</translation>
    </message>
    <message>
        <source>CSV 表格 (*.csv)</source>
        <translation>CSV tables (*.csv)</translation>
    </message>
    <message>
        <source>已导出 %1</source>
        <translation>Exported %1</translation>
    </message>
</context>
<context>
    <name>ValueChart</name>
    <message>
        <source>在“显示的行”中勾选定时器或计数器，这里画出它们的当前值。</source>
        <translation>Tick timers or counters under Rows to chart their values here.</translation>
    </message>
</context>
<context>
    <name>WholeFileSave</name>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>无法写入 %1：不是普通文件</source>
        <translation>Cannot write %1: not a regular file</translation>
    </message>
</context>
<context>
    <name>WideScanDialog</name>
    <message>
        <source>全面扫描</source>
        <translation>Wide Scan</translation>
    </message>
    <message>
        <source>地址范围</source>
        <translation>Addresses</translation>
    </message>
    <message>
        <source>到</source>
        <translation>to</translation>
    </message>
    <message>
        <source>帧格式</source>
        <translation>Framing</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Rates</translation>
    </message>
    <message>
        <source>开始扫描</source>
        <translation>Start Scan</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>起始地址不能大于结束地址</source>
        <translation>The first address cannot be above the last</translation>
    </message>
    <message>
        <source>请至少选择一种帧格式和一种波特率</source>
        <translation>Choose at least one framing and one rate</translation>
    </message>
    <message numerus="yes">
        <source>共 %n 次探测，约需 %1
波特率顺序：%2</source>
        <translation>
            <numerusform>%n probe, about %1
Rates in order: %2</numerusform>
            <numerusform>%n probes, about %1
Rates in order: %2</numerusform>
        </translation>
    </message>
</context>
</TS>
